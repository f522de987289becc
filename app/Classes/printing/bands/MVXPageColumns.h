#pragma once

#include <QImage>
#include <QSizeF>

// The columns of a page's printable width in the bands of a print run: the
// band iterator renders bands as wide as the page view, whose insets reach
// past the printable width, so each band is cut to the width the printer's
// job announced before the job sees it.
class MVXPageColumns
{
public:
    // A page or segment `size` points wide begins, rendered at `dpi`.
    void startPage(QSizeF size, QSizeF dpi);
    // The job announced a print width of `pixels` (0 or less: no cut).
    void setWidth(qint64 pixels);
    // The band's printable columns (the band itself when it is not wider),
    // sharing the band's memory: the jobs are done with them before
    // sendBand returns.
    QImage printable(const QImage &band) const;

private:
    int _width = 0;
};
