#pragma once

#include <QByteArray>
#include <QImage>
#include <QThreadPool>

#include <functional>
#include <memory>

class MVXCMMTransformBuilder;

// Converts the pixels of bitmaps from one ICC profile to another, optionally as
// a soft proof: source → destination device with the chosen intent, then
// destination → display relative colorimetric. A transform is made once for one
// pixel layout, never changes, and may be applied to any number of bitmaps of
// that layout, from any thread, also at the same time.
//
// Without usable profile data there is no transform: transformInPlace() leaves
// bitmaps alone and transformBitmap() hands its argument back.
class MVXCMMTransform
{
public:
    virtual ~MVXCMMTransform() = default;
    MVXCMMTransform(const MVXCMMTransform &) = delete;
    MVXCMMTransform &operator=(const MVXCMMTransform &) = delete;

    // Whether the profiles and pixels made a transform.
    virtual bool hasTransform() const = 0;

    // Makes a transform from a builder that `block` fills in. A missing block
    // is a broken precondition: logged, and the result is null.
    static std::unique_ptr<MVXCMMTransform> transformWithBlock(
        const std::function<void(MVXCMMTransformBuilder &)> &block);

    // Replaces the pixels of `bitmap` (detached first) by the transformed ones;
    // premultiplied colour is un-premultiplied around the transform and alpha
    // is kept. Rows are spread over `pool`; nullptr runs them all on the calling
    // thread. A bitmap of another layout than the transform's, or a transform
    // whose destination needs another layout, is refused: logged, left as it is.
    virtual void transformInPlace(QImage &bitmap, QThreadPool *pool = QThreadPool::globalInstance()) const = 0;

    // A new bitmap of the same size in Format_RGB888 (untagged) holding the
    // transformed pixels; `bitmap` itself when there is no transform. Premultiplied
    // colour is taken as it is. Refused, with a null image and a log line, when the
    // transform does not write 8-bit RGB pixels (a source with alpha or padding, a
    // destination profile that is not RGB) or `bitmap` is of another layout.
    virtual QImage transformBitmap(const QImage &bitmap, QThreadPool *pool = QThreadPool::globalInstance()) const = 0;

    // A new image for the screen: `image` converted from `colorspaceIn` (ICC
    // data; empty: the image's own colour space, none when it has none) to
    // `colorspaceOut` with the intent (1–4, others perceptual) and black-point
    // compensation. With `softproof` the result shows how the `colorspaceOut`
    // device renders it on the display (the display profile preference of
    // MVXColorUtils) and is tagged with the display's colour space; otherwise it
    // holds `colorspaceOut` values and carries no colour space (device RGB).
    // Without a transform the pixels come back unconverted. Formats the engine
    // does not take are converted first; grayscale images come back as RGB888
    // (none counts as sRGB's gray, an RGB profile takes them as its neutrals).
    // The pixels are converted in `image`'s own memory when the caller hands
    // over its only reference (std::move).
    // GUI thread (it reads the preferences).
    static QImage newTransformedImage(QImage image, const QByteArray &colorspaceIn,
                                      const QByteArray &colorspaceOut, qint64 intent, bool bpc,
                                      bool softproof);

    // The transform newTransformedImage() applies to pixels of `format`
    // (one the engine takes) from `colorspaceIn` (empty: sRGB, or sRGB's gray
    // for gray pixels; a gray profile over colour pixels: its neutrals; one
    // Little CMS cannot use: as empty, with a log line), for a caller that
    // converts the rows of a bitmap itself; with a `display` profile, a soft
    // proof on it. Any thread.
    static std::unique_ptr<MVXCMMTransform> transformForFormat(QImage::Format format, QByteArray colorspaceIn,
                                                               const QByteArray &colorspaceOut, qint64 intent,
                                                               bool bpc, const QByteArray &display = {});

    // transformForFormat() for a caller that asks again for the same
    // conversion (the pictures of a print, page after page and print after
    // print): the last few transforms made here are kept and handed out again
    // for the same arguments, so that the build (a colour table sampled
    // through the profiles) is paid once. Any thread.
    static std::shared_ptr<const MVXCMMTransform> sharedTransformForFormat(QImage::Format format,
                                                                         const QByteArray &colorspaceIn,
                                                                         const QByteArray &colorspaceOut,
                                                                         qint64 intent, bool bpc);

protected:
    MVXCMMTransform() = default;
};
