/*
 * Makes a soft silhouette of a picture in one colour. The picture is drawn at its final size into
 * an alpha-only canvas with an empty margin, its coverage is blurred along the rows and then along
 * the columns, and the result is tinted. The margin and the kernel's half width both come from
 * reach(), so the blur has just the room it needs.
 */
#include "widgets/collection/MVXTileShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A blur radius spans about two standard deviations of the Gaussian.
double sigmaOf(double blurRadius)
{
    // A negative radius counts as 0, which gives no margin and leaves the silhouette unblurred.
    return std::max(blurRadius, 0.0) / 2.0;
}

std::vector<float> gaussianKernel(double sigma, int halfWidth)
{
    std::vector<float> kernel(size_t(2 * halfWidth + 1), 0.0f);
    // With no width sigma may be 0, and the formula below would divide zero by zero.
    if (halfWidth == 0) {
        kernel[0] = 1.0f;
        return kernel;
    }
    double sum = 0.0;
    for (int k = -halfWidth; k <= halfWidth; ++k) {
        const double weight = std::exp(-double(k * k) / (2.0 * sigma * sigma));
        kernel[size_t(k + halfWidth)] = float(weight);
        sum += weight;
    }
    // Scaled to a sum of 1, so the inside of a large opaque area keeps its full coverage. For
    // sigma 1 and half width 3 the sum is about 2.51 and the middle weight becomes about 0.40.
    for (float &weight : kernel)
        weight = float(weight / sum);
    return kernel;
}

// One pass of the separable blur, along the rows or along the columns; `in` and `out` are
// width × height values, row by row.
void convolve(const std::vector<float> &in, std::vector<float> &out, int width, int height, bool alongRows,
              const std::vector<float> &kernel)
{
    const int halfWidth = int(kernel.size() / 2);
    const int length = alongRows ? width : height;
    const int lines = alongRows ? height : width;
    // Distance between neighbours in a line, then between lines. In a 5 × 3 image the column pass
    // steps by 5, so column 2 reads values 2, 7 and 12.
    const int step = alongRows ? 1 : width;
    const int lineStep = alongRows ? width : 1;
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        for (int at = 0; at < length; ++at) {
            float sum = 0.0f;
            // Values beyond the ends count as 0, like the empty margin.
            const int first = std::max(0, at - halfWidth);
            const int last = std::min(length - 1, at + halfWidth);
            for (int k = first; k <= last; ++k)
                sum += in[size_t(base + k * step)] * kernel[size_t(k - at + halfWidth)];
            out[size_t(base + at * step)] = sum;
        }
    }
}

} // namespace

int MVXTileShadow::reach(double blurRadius)
{
    // Three standard deviations, rounded up: radius 4 reaches 6 pixels, radius 1 reaches 2.
    return int(std::ceil(3.0 * sigmaOf(blurRadius)));
}

QImage MVXTileShadow::make(const QImage &picture, const QSize &size, const QColor &colour, double blurRadius)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    const int margin = reach(blurRadius);
    const int width = size.width() + 2 * margin;
    const int height = size.height() + 2 * margin;

    QImage coverage(width, height, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(margin, margin), size), picture);
    }
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Read row by row, because image rows may be padded to a multiple of four bytes.
        const uchar *row = coverage.constScanLine(y);
        for (int x = 0; x < width; ++x)
            alpha[size_t(y * width + x)] = float(row[x]) / 255.0f;
    }
    const std::vector<float> kernel = gaussianKernel(sigmaOf(blurRadius), margin);
    std::vector<float> scratch(alpha.size());
    convolve(alpha, scratch, width, height, true, kernel);
    // The second pass writes back into alpha, which the tinting below reads. Each pass needs
    // separate input and output, since it reads neighbours it would otherwise have overwritten.
    convolve(scratch, alpha, width, height, false, kernel);

    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    const double opacity = colour.alphaF();
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Coverage 0.4 under a colour of alpha 0.5 gives 0.2, stored as 51. The clamp catches
            // sums that rounding pushes just above 1.
            const double a = std::clamp(double(alpha[size_t(y * width + x)]) * opacity, 0.0, 1.0);
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(a * 255.0))));
        }
    }
    return shadow;
}
