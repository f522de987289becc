/*
 * Checks the address of the user guide, built from the product's web site and a locale: German
 * locales get the German guide, the others tried here the English one.
 */
#include "shell/application/MVXUserGuide.h"

#include <gtest/gtest.h>

TEST(UserGuideTest, GermanLocalesGetTheGermanGuide)
{
    const struct
    {
        const char *locale;
        const char *url;
    } rows[] = {
        {"de_CH", "https://folvio.org/download/folvio_guide_de.pdf"},
        {"de", "https://folvio.org/download/folvio_guide_de.pdf"},
        {"en_GB", "https://folvio.org/download/folvio_guide_en.pdf"},
        {"fr_FR", "https://folvio.org/download/folvio_guide_en.pdf"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(MVXUserGuide::guideUrl(QStringLiteral("https://folvio.org/"), QString::fromLatin1(row.locale)),
                  QUrl(QString::fromLatin1(row.url)));
    }
    // Scheme, host and port come from the site; its path and query are dropped for the guide's own
    // path.
    EXPECT_EQ(MVXUserGuide::guideUrl(QStringLiteral("http://example.org:8080/any/path?q=1"), QStringLiteral("en")),
              QUrl(QStringLiteral("http://example.org:8080/download/folvio_guide_en.pdf")));
}

TEST(UserGuideTest, OnlyWebAddressesOpen)
{
    // An empty address is the refusal. The bare host name lacks a scheme, and the last entry has a
    // scheme but no host.
    for (const char *site : {"file:///etc/", "javascript:alert(1)", "ftp://folvio.org/", "folvio.org", "", "https://"}) {
        SCOPED_TRACE(site);
        EXPECT_TRUE(MVXUserGuide::guideUrl(QString::fromLatin1(site), QStringLiteral("de_DE")).isEmpty());
    }
}
