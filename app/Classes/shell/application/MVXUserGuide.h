#pragma once

#include <QString>
#include <QUrl>

// The user guide, a PDF on the product's web site.
class MVXUserGuide
{
public:
    MVXUserGuide() = delete;

    // The guide for `localeName` ("de_CH", "en_GB"…) on the site `site`:
    // "/download/folvio_guide_de.pdf" when the locale's language is German,
    // else "/download/folvio_guide_en.pdf". An empty address unless the site
    // is an http or https address (it comes from the settings, which anyone
    // can edit, and is handed to the desktop to open).
    static QUrl guideUrl(const QString &site, const QString &localeName);
};
