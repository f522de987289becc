/*
 * Sets up a printer manager that reads its definitions and media from temporary folders and keeps
 * its settings in memory. The constructor only writes files and fills the Canon model; the manager
 * is built on the first call that needs it, which also installs a paper source directory as the
 * shared one and waits for the definitions. Adding a printer goes through that same call, so files
 * a test wants read must be written before either. The destructor hands the shared directory back.
 */
#include "ConfiguredPrintersFixture.h"

#include "MediaFolderFixtures.h"
#include "PrinterDefinitionFixtures.h"

#include "printers/manager/MVXPrinter.h"

#include "platform/Assert.h"

#include <QEventLoop>

// The shared directory is remembered here, before manager() can replace it.
ConfiguredPrintersFixture::ConfiguredPrintersFixture() : _previousDirectory(&MVXPaperSourceDirectory::shared())
{
    const QString user = _folders.userFolder();
    SupportFolderFixture::write(user + QStringLiteral("/PrinterDefinitions"),
                                QStringLiteral("printer-Epson_SC-P800.xml"), PrinterDefinitionFixtures::epsonDefinition());
    SupportFolderFixture::write(user, QStringLiteral("media-SC-P800.xml"), p800MediaXml());
    // A profile made now carries the time: the one written is kept to compare with.
    _glossyProfile = MediaFolderFixtures::iccProfile();
    SupportFolderFixture::write(user, QStringLiteral("Profiles/glossy.icc"), _glossyProfile);
    // The descriptive name "Standard" is the ink set that addCanon() gives its printers.
    _canonModel->entries = {QVariantMap{{"name", "Default"}, {"descriptive-name", "Standard"}}};
}

// The body runs before the members are destroyed, so the shared pointer has left _directory by the
// time that object goes. If manager() was never called, this sets the remembered directory again.
ConfiguredPrintersFixture::~ConfiguredPrintersFixture()
{
    MVXPaperSourceDirectory::setShared(_previousDirectory);
}

// Each call builds a fresh manager over the same services and settings, so printers saved through
// one are there for the next. manager() uses it for its own instance too.
std::unique_ptr<MVXManagePrinting> ConfiguredPrintersFixture::managerOfTheNextStart()
{
    // The lambda holds its own reference to the model, and all managers made here share that one
    // object: what a test changes in canonModel() shows in each of them.
    const std::shared_ptr<FixedPrinterModel> canon = _canonModel;
    return std::make_unique<MVXManagePrinting>(
        _services, _defaults,
        MVXManagePrinting::CanonModels{[] { return QStringList{QStringLiteral("zAV5100")}; },
                                       [canon](const QString &) { return canon; }});
}

MVXManagePrinting &ConfiguredPrintersFixture::manager()
{
    if (!_manager) {
        _manager = managerOfTheNextStart();
        _directory = std::make_unique<MVXManagedPaperSourceDirectory>(*_manager, _defaults);
        // Installed before the wait, so the document model already asks this manager while the
        // definitions come in.
        MVXPaperSourceDirectory::setShared(_directory.get());
        // The definitions are read on a worker: the tests start once they are in.
        QEventLoop loop;
        // Connected before the loading state is checked, so that the signal ending the load finds
        // the loop listening. When nothing is loading the loop is skipped, since no signal might
        // come to end it.
        QObject::connect(_manager.get(), &MVXManagePrinting::printerModelsChanged, &loop, &QEventLoop::quit);
        if (_manager->isLoadingPrinterDefinitions())
            loop.exec();
    }
    return *_manager;
}

std::shared_ptr<MVXPrinter> ConfiguredPrintersFixture::add(std::shared_ptr<MVXPrinter> printer)
{
    // The current number of printers as the index appends at the end, so printers keep the order
    // in which the test adds them.
    const platform::Result<void> added = manager().insertPrinter(printer, manager().configuredPrinters().size());
    FOLVIO_ASSERT(added.ok(), return printer);
    return printer;
}

std::shared_ptr<MVXPrinter> ConfiguredPrintersFixture::addP800(const QString &description, const QString &address)
{
    // The model name has to match the definition written by the constructor for the printer to
    // find its media.
    return add(std::make_shared<MVXPrinter>(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"),
                                            QStringLiteral("Photo Black"), description, address, 0));
}

std::shared_ptr<MVXPrinter> ConfiguredPrintersFixture::addCanon(const QString &description, const QString &address)
{
    // "zAV5100" is the one name that the Canon model list of managerOfTheNextStart() returns.
    return add(std::make_shared<MVXPrinter>(QStringLiteral("zAV5100"), QStringLiteral("CANON"),
                                            QStringLiteral("Standard"), description, address, 0));
}

QByteArray ConfiguredPrintersFixture::p800MediaXml()
{
    // The XML declaration has to be the very first characters of the file, so the text starts
    // directly after the opening parenthesis. The profile name glossy.icc matches the file the
    // constructor writes to Profiles. The literal holds a non-ASCII letter, so this source must
    // stay in UTF-8 as the declaration says.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<media-types>
 <media-type name="EPGL" mvx-groupname="Photo">
  <title>Epson Premium Glossy</title>
  <quality-settings name="Normal">
   <source-resolution h="360" v="360"/>
   <print-resolution h="720" v="720"/>
   <color-profiles><color-profile colorspace="rgb" ink-set="PK" file="glossy.icc"/></color-profiles>
  </quality-settings>
  <quality-settings name="High">
   <source-resolution h="720" v="720"/>
   <print-resolution h="1440" v="1440"/>
  </quality-settings>
 </media-type>
 <media-type name="EPLU" mvx-groupname="Photo">
  <title>Epson Premium Luster</title>
  <disallow-paper-source name="roll" quality-setting="high"/>
  <quality-settings name="Normal">
   <source-resolution h="360" v="360"/>
   <print-resolution h="720" v="720"/>
  </quality-settings>
  <quality-settings name="High">
   <source-resolution h="720" v="720"/>
   <print-resolution h="720" v="720"/>
  </quality-settings>
 </media-type>
 <media-type name="EPVF" mvx-groupname="Fine Art">
  <title>Epson Velvet Fine Art</title>
  <quality-settings name="Draft"/>
  <quality-settings name="Fine"/>
 </media-type>
 <media-type name="HPR" mvx-groupname="Fine Art">
  <title>Hahnemühle Photo Rag</title>
  <disallow-paper-source name="roll" borderless="false"/>
  <disallow-paper-source name="manual" borderless="false"/>
  <quality-settings name="Normal"/>
 </media-type>
 <media-type name="EPAM" mvx-groupname="Fine Art">
  <title>Epson Archival Matte</title>
  <disallow-ink-set name="PK"/>
  <quality-settings name="Normal"/>
 </media-type>
</media-types>
)";
}
