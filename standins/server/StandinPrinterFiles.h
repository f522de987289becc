#pragma once

#include <QDateTime>
#include <QString>

// The printer files a maker's server would serve, made for the catalogue
// models our stand-ins drive: each "<id>.zip" (and "<id>_Vio.zip" for a
// violet-ink variant) as the add-printer panel unpacks it into the support
// folder. An Epson file brings a stand-in printer definition, the halftone
// stand-in as the plug-in it names and the model's standard media package;
// the Canon PRO file its definition and media package (it prints through the
// raster compressor stand-in beside the program); a Canon large-format file
// the stand-in Canon model database, which serves its models.
namespace StandinPrinterFiles {

// Writes every printer file into `folder`; `halftonePlugin` is the stand-in
// halftone plug-in, `version` the date the standard media packages carry.
// False when one could not be written.
bool write(const QString &folder, const QString &halftonePlugin, const QDateTime &version);

} // namespace StandinPrinterFiles
