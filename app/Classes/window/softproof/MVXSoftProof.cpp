/*
 * Switches a document's soft proof flag and output colour space and notifies the views.
 */
#include "window/softproof/MVXSoftProof.h"

#include "document/model/MVXDocument.h"
#include "printing/colour/MVXLittleCMS.h"
#include "views/cells/MVXCellNotifications.h"

#include "platform/NotificationCenter.h"

MVXSoftProof::MVXSoftProof(MVXDocument *document, QObject *window)
    : QObject(window), _document(document), _window(window)
{
}

MVXSoftProof::~MVXSoftProof() = default;

void MVXSoftProof::toggle()
{
    // Goes by the document's flag, not by _enabled, so a flag set elsewhere is still turned round.
    setEnabled(!(_document && _document->isSoftProof()));
}

void MVXSoftProof::setEnabled(bool on)
{
    _enabled = on;
    post(on);
}

void MVXSoftProof::setOutputProfile(const QByteArray &iccData)
{
    if (iccData.isEmpty() || !_document)
        return;
    // Only a profile the colour management can open is a colour space.
    _document->setOutputColorSpace(MVXLittleCMS::openProfile(iccData) ? iccData : QByteArray());
    // While the proof is off the profile is only stored.
    if (_enabled)
        post(true);
}

void MVXSoftProof::post(bool on)
{
    // Set before posting, so that an observer reading the flag sees the new state.
    if (_document)
        _document->setIsSoftProof(on);
    platform::NotificationCenter::defaultCenter().post(MVXSoftProofChangeNotification, _window,
                                                       {{QStringLiteral("softProofState"), on}});
}
