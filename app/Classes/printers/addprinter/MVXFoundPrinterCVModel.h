#pragma once

#include "widgets/collection/MVXCollectionModelBase.h"

#include <QString>

#include <memory>

class MVXPrinter;

// One tile of the add-printer panel: a printer found over USB or Bonjour that
// can be installed, or a configured printer that can be deleted. Plain values.
class MVXFoundPrinterCVModel final : public MVXCollectionModelBase
{
public:
    QString vendor;
    QString model;
    // The Bonjour address ("a.b.c.d:port") or the USB device URI.
    QString ipAddress;
    // The Bonjour admin URL; empty for USB printers and installed tiles.
    QString bonjourUrl;
    // "<vendor> <model>" for a found tile; the printer's own for an installed one.
    QString description;
    // The configured printer of an installed tile; empty for a found tile.
    std::weak_ptr<MVXPrinter> printer;
    // An installed printer the manager keeps without a model (shown dimmed).
    bool unavailable = false;
    int inkType = 0;

    int epsonInkType() const override { return inkType; }
};
