#pragma once

#include <QByteArray>
#include <QImage>

// What a colour transform is made from; filled in by the block given to
// MVXCMMTransform::transformWithBlock() and dropped once the transform exists.
class MVXCMMTransformBuilder
{
public:
    // Colour engine. Little CMS is the only engine on this platform and serves
    // every value, 1 (the platform engine elsewhere) included.
    int cmmType() const { return _cmmType; }
    void setCmmType(int cmmType) { _cmmType = cmmType; }

    // The bitmap whose pixel layout (format) the transform is made for. Only
    // its format is read.
    const QImage &imageRep() const { return _imageRep; }
    void setImageRep(const QImage &imageRep) { _imageRep = imageRep; }

    // ICC profile of the source pixels.
    const QByteArray &iccDataIn() const { return _iccDataIn; }
    void setIccDataIn(const QByteArray &data) { _iccDataIn = data; }

    // ICC profile of the destination; in a soft proof the device that is simulated.
    const QByteArray &iccDataOut() const { return _iccDataOut; }
    void setIccDataOut(const QByteArray &data) { _iccDataOut = data; }

    // ICC profile of the display for a soft proof; empty means no soft proof.
    const QByteArray &iccDataDisplay() const { return _iccDataDisplay; }
    void setIccDataDisplay(const QByteArray &data) { _iccDataDisplay = data; }

    // Rendering intent: 1 absolute colorimetric, 2 relative colorimetric,
    // 3 perceptual, 4 saturation; 0 and any other value mean perceptual.
    qint64 intent() const { return _intent; }
    void setIntent(qint64 intent) { _intent = intent; }

    bool blackPointCompensation() const { return _blackPointCompensation; }
    void setBlackPointCompensation(bool on) { _blackPointCompensation = on; }

private:
    int _cmmType = 0;
    QImage _imageRep;
    QByteArray _iccDataIn;
    QByteArray _iccDataOut;
    QByteArray _iccDataDisplay;
    qint64 _intent = 0;
    bool _blackPointCompensation = false;
};
