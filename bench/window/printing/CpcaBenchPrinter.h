#pragma once

#include "BenchDocuments.h"

#include "CanonPrintFixtures.h"

#include <QByteArray>

// Prints the pages of bench documents as a print run prints them on a
// Canon CPCA printer: the page drawn band by band through the band iterator
// at the quality's input resolution, its pictures colour managed into the
// quality's printer profile, and each band handed to the CPCA job, which
// encodes it into its GARO stream on a thread of its own; the job's bytes
// go to an output that counts and discards them. The printer is the test
// fixtures' CPCA model on its Plain Paper, at the resolution asked for.
// GUI thread only.
class CpcaBenchPrinter
{
public:
    struct Page
    {
        qint64 bytes = 0;
        qint64 bands = 0;
        qint64 pixels = 0;
        bool printed = false;
    };

    explicit CpcaBenchPrinter(double dpi);

    // Page 0 of `document`.
    Page print(BenchDocuments::Document &document);
    // The profile pictures are managed into (the quality's ICC data).
    const QByteArray &outputProfile() const { return _profile; }

private:
    canontest::CpcaTestModel _model;
    double _dpi;
    QByteArray _profile;
};
