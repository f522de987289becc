#include "MVXCMMTransform.h"

#include "printing/colour/MVXCMMTransformBuilder.h"
#include "printing/colour/MVXCMMTransformLittleCMS.h"
#include "printing/colour/MVXColorUtils.h"
#include "printing/colour/MVXLittleCMS.h"
#include "printing/colour/MVXPixelLayout.h"

#include "platform/Assert.h"
#include "platform/Log.h"

#include <QColorSpace>
#include <QList>

#include <mutex>
#include <utility>

namespace {

// A transform made by sharedTransformForFormat() with what it was made for.
struct SharedTransform
{
    QImage::Format format;
    QByteArray colorspaceIn;
    QByteArray colorspaceOut;
    qint64 intent;
    bool bpc;
    std::shared_ptr<const MVXCMMTransform> transform;
};

// Enough for the pictures of a few profiles at once; each transform holds a
// colour table of a few hundred kilobytes.
constexpr qsizetype kSharedTransforms = 4;

std::mutex sharedTransformsGuard;

// The last used at the end.
QList<SharedTransform> &sharedTransforms()
{
    static QList<SharedTransform> transforms;
    return transforms;
}

} // namespace

std::unique_ptr<MVXCMMTransform> MVXCMMTransform::transformWithBlock(
    const std::function<void(MVXCMMTransformBuilder &)> &block)
{
    FOLVIO_ASSERT(block, return nullptr);
    MVXCMMTransformBuilder builder;
    block(builder);
    return std::make_unique<MVXCMMTransformLittleCMS>(builder);
}

std::unique_ptr<MVXCMMTransform> MVXCMMTransform::transformForFormat(QImage::Format format, QByteArray colorspaceIn,
                                                                     const QByteArray &colorspaceOut, qint64 intent,
                                                                     bool bpc, const QByteArray &display)
{
    // A picture that names no colour space is sRGB, and a gray one sRGB's
    // gray, as the screen shows them; leaving it unconverted would print
    // device values as if they were colours of the output profile.
    const bool grey = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
    const QByteArray untagged = grey ? MVXColorUtils::sGrayProfileData() : MVXColorUtils::sRGBProfileData();
    if (colorspaceIn.isEmpty()) {
        colorspaceIn = untagged;
    } else if (!grey && MVXLittleCMS::colourSpaceOf(colorspaceIn) == cmsSigGrayData) {
        // Colour pixels under a gray profile (a gray picture with alpha comes
        // from its reader so) are its grays.
        if (QByteArray rgb = MVXLittleCMS::rgbProfileOfGray(colorspaceIn); !rgb.isEmpty())
            colorspaceIn = std::move(rgb);
    }
    const auto transformFrom = [&](const QByteArray &input) {
        return transformWithBlock([&](MVXCMMTransformBuilder &builder) {
            builder.setImageRep(QImage(1, 1, format));
            builder.setIccDataIn(input);
            builder.setIccDataOut(colorspaceOut);
            builder.setIccDataDisplay(display);
            builder.setIntent(intent);
            builder.setBlackPointCompensation(bpc);
        });
    };
    std::unique_ptr<MVXCMMTransform> transform = transformFrom(colorspaceIn);
    // A picture's profile that Little CMS cannot use (a damaged one, or one of
    // other colours than the pixels') says no more than none: the picture is
    // taken as one without a profile rather than left as device values.
    if (!transform->hasTransform() && colorspaceIn != untagged) {
        // Unless the output profile is what failed.
        if (std::unique_ptr<MVXCMMTransform> fallback = transformFrom(untagged); fallback->hasTransform()) {
            qCWarning(lcFolvio, "colour transform: the picture's profile is not used; taken as %s",
                      grey ? "sRGB's gray" : "sRGB");
            transform = std::move(fallback);
        }
    }
    return transform;
}

QImage MVXCMMTransform::newTransformedImage(QImage image, const QByteArray &colorspaceIn,
                                            const QByteArray &colorspaceOut, qint64 intent, bool bpc,
                                            bool softproof)
{
    if (image.isNull())
        return {};
    const QByteArray input = colorspaceIn.isEmpty() ? image.colorSpace().iccProfile() : colorspaceIn;
    // The screen shows 8 bits of gray, and only 8-bit gray converts to RGB
    // here; gray under an RGB profile (a gray PNG that names sRGB) is that
    // profile's neutrals.
    QImage::Format format = image.format() == QImage::Format_Grayscale16 ? QImage::Format_Grayscale8
                                                                          : MVXPixelLayout::supportedFormatFor(image);
    if (format == QImage::Format_Grayscale8 && MVXLittleCMS::colourSpaceOf(input) == cmsSigRgbData)
        format = QImage::Format_RGB888;
    // Converted and transformed in the caller's pixels when it handed over the
    // only reference to them: a print copy is never held twice.
    QImage bitmap = std::move(image).convertToFormat(format);
    const QByteArray display = softproof ? MVXColorUtils::displayProfileData() : QByteArray();
    const auto transform = transformForFormat(bitmap.format(), input, colorspaceOut, intent, bpc, display);
    if (bitmap.format() == QImage::Format_Grayscale8) {
        const QImage rgb = transform->transformBitmap(bitmap);
        if (!rgb.isNull())
            bitmap = rgb;
    } else {
        transform->transformInPlace(bitmap);
    }

    const QColorSpace displaySpace = display.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(display);
    bitmap.setColorSpace(displaySpace);
    return bitmap;
}

std::shared_ptr<const MVXCMMTransform> MVXCMMTransform::sharedTransformForFormat(QImage::Format format,
                                                                                const QByteArray &colorspaceIn,
                                                                                const QByteArray &colorspaceOut,
                                                                                qint64 intent, bool bpc)
{
    const auto kept = [&]() -> std::shared_ptr<const MVXCMMTransform> {
        QList<SharedTransform> &transforms = sharedTransforms();
        for (qsizetype index = 0; index < transforms.size(); ++index) {
            const SharedTransform &shared = transforms.at(index);
            if (shared.format == format && shared.intent == intent && shared.bpc == bpc
                && shared.colorspaceIn == colorspaceIn && shared.colorspaceOut == colorspaceOut) {
                transforms.move(index, transforms.size() - 1);
                return transforms.constLast().transform;
            }
        }
        return nullptr;
    };
    {
        const std::lock_guard lock(sharedTransformsGuard);
        if (auto transform = kept())
            return transform;
    }
    // Made outside the guard: other conversions are handed out meanwhile.
    std::shared_ptr<const MVXCMMTransform> made = transformForFormat(format, colorspaceIn, colorspaceOut, intent, bpc);
    const std::lock_guard lock(sharedTransformsGuard);
    // Another thread may have made the same one meanwhile: one is kept.
    if (auto transform = kept())
        return transform;
    QList<SharedTransform> &transforms = sharedTransforms();
    transforms.append({format, colorspaceIn, colorspaceOut, intent, bpc, made});
    if (transforms.size() > kSharedTransforms)
        transforms.removeFirst();
    return made;
}
