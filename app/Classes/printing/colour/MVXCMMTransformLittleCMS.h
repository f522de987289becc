#pragma once

#include "printing/colour/MVXCMMTransform.h"
#include "printing/colour/MVXPixelLayout.h"

#include <memory>

// The transform over Little CMS. Input and output pixels share the layout of
// the builder's bitmap; when the destination profile has other colour channels
// (a gray source shown in RGB) the output is plain packed pixels of those
// channels, which only transformBitmap() can take.
class MVXCMMTransformLittleCMS final : public MVXCMMTransform
{
public:
    explicit MVXCMMTransformLittleCMS(const MVXCMMTransformBuilder &builder);
    ~MVXCMMTransformLittleCMS() override;

    bool hasTransform() const override { return bool(_hTransform); }
    void transformInPlace(QImage &bitmap, QThreadPool *pool) const override;
    QImage transformBitmap(const QImage &bitmap, QThreadPool *pool) const override;

private:
    struct TransformDeleter
    {
        void operator()(void *transform) const;
    };

    bool acceptsLayout(const QImage &bitmap, const char *operation) const;

    std::unique_ptr<void, TransformDeleter> _hTransform;
    quint32 _inputType = 0;
    quint32 _outputType = 0;
    quint64 _serial;
};
