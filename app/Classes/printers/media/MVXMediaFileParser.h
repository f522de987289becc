#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

// Reads one media XML file into media dictionaries, with what lies beside it
// in its folder: "media_names.csv" (descriptive names by media type),
// "logo.png" (recorded in every media) and "Profiles" (the colour profiles
// the qualities name).
//
// Media dictionaries: "media-type", "inherited-from", "descriptive-name",
// "base-type", "group-name", "logo", "not-recommended", "media-type-id",
// "paper-type-id", "disallow-ink-set", "disallow-paper-source",
// "paper-white-override", "media-options" and "quality-settings" (quality
// dictionaries: "name", "htm-pixel-doubling", "print-quality",
// "source-resolution", "print-resolution", "num-print-passes",
// "halftone-type", "bits-per-color", "bit-depth", "microweave",
// "abwm-ink-set", "color-profiles" of {"colorspace", "ink-set", "url"}).
//
// Element names are compared as written ("epson:duty"); nesting is not
// checked: each element acts on the media, quality, profile list or options
// opened last. The files come from downloaded packages: a document with a
// document type declaration, or with an element of more attributes than any
// real one has, is a parse error; a profile file name that leads out of
// "Profiles" is left out with a log line, and a parse error keeps the media
// completed before it.
//
// One call per file; any thread.
class MVXMediaFileParser
{
public:
    // The media of `fileName` in `folder`; empty (logged) when the file
    // cannot be read or the name leads out of the folder.
    static QVariantList parseMediaXMLFileAtURL(const QString &fileName, const QString &folder);
    // The same for XML already read, with `folder` for what lies beside it.
    static QVariantList parseMediaXMLData(const QByteArray &xml, const QString &folder);
};
