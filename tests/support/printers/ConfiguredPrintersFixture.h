#pragma once

#include "FixedPrinterModel.h"
#include "SupportFolderFixture.h"

#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXManagedPaperSourceDirectory.h"
#include "printers/manager/MVXPrinterServices.h"
#include "platform/UserDefaults.h"

#include <memory>

// A printer manager as the print settings see it, over temporary support
// folders: the printer definition of the "SC-P800 Series" with a media file
// of its own (see p800MediaXml()) and a quality profile, and the Canon model
// "zAV5100" as a FixedPrinterModel the test fills. No CUPS server and no
// discovery are asked; settings live in memory. The document model asks
// this manager about paper sources for the fixture's lifetime. GUI thread only.
class ConfiguredPrintersFixture
{
public:
    ConfiguredPrintersFixture();
    ~ConfiguredPrintersFixture();
    ConfiguredPrintersFixture(const ConfiguredPrintersFixture &) = delete;
    ConfiguredPrintersFixture &operator=(const ConfiguredPrintersFixture &) = delete;

    // The manager, made on first use (from the definitions and the printers
    // configured in the settings by then), once it has read the definitions.
    MVXManagePrinting &manager();
    platform::UserDefaults &defaults() { return _defaults; }
    // Another manager over the same folders and settings, as the program's
    // next start makes it: handed out while it still reads the definitions,
    // its saved printers waiting for their models. It must go before the fixture.
    std::unique_ptr<MVXManagePrinting> managerOfTheNextStart();
    // The user's support folder, where the definitions and media lie; what
    // is written there before the manager is made is read by it.
    QString userFolder() const { return _folders.userFolder(); }
    FixedPrinterModel &canonModel() { return *_canonModel; }
    // The profile of Premium Glossy at Normal for the ink set PK, as written.
    QByteArray glossyProfile() const { return _glossyProfile; }

    // A new SC-P800 (ink set "Photo Black") or zAV5100 (ink set "Standard")
    // configured at the end of the list; its queue is "Folvio_<model>_IP_<address>".
    std::shared_ptr<MVXPrinter> addP800(const QString &description = QStringLiteral("Studio P800"),
                                        const QString &address = QStringLiteral("192.0.2.10"));
    std::shared_ptr<MVXPrinter> addCanon(const QString &description = QStringLiteral("Office Canon"),
                                         const QString &address = QStringLiteral("192.0.2.20"));

    // The SC-P800's media for the ink set PK, as its media menu lists them:
    // "Epson - Fine Art": Velvet Fine Art (qualities Draft and Fine);
    // "Epson - Photo": Premium Glossy (Normal with a profile for PK, High;
    // both allow finest details), Premium Luster (Normal, High without finest
    // details and not on the roll); "Hahnemuehle": Photo Rag (Normal, sheets
    // only). Archival Matte refuses PK.
    static QByteArray p800MediaXml();

private:
    class NoPrinterServices final : public MVXPrinterServices
    {
    public:
        platform::Result<void> addPrintingQueue(const MVXPrinter &) override { return {}; }
        bool removePrintingQueue(const MVXPrinter &) override { return true; }
        void startBonjourBrowsing() override {}
        void scanUSBPrinters() override {}
    };

    std::shared_ptr<MVXPrinter> add(std::shared_ptr<MVXPrinter> printer);

    SupportFolderFixture _folders;
    NoPrinterServices _services;
    platform::UserDefaults _defaults{platform::UserDefaults::makeMemoryBackend()};
    std::shared_ptr<FixedPrinterModel> _canonModel = std::make_shared<FixedPrinterModel>();
    QByteArray _glossyProfile;
    std::unique_ptr<MVXManagePrinting> _manager;
    std::unique_ptr<MVXManagedPaperSourceDirectory> _directory;
    const MVXPaperSourceDirectory *_previousDirectory;
};
