#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class MVXDocument;

// The soft proof of a document window: its document's pictures shown as
// the selected print quality will print them. The window gives it the
// quality's ICC profile whenever the print settings change it (and once
// when the window is made); a profile Little CMS opens becomes the
// document's output colour space, other data leaves the document without
// one, and no profile at all keeps the one it has.
//
// Switching posts MVXSoftProofChangeNotification with the window as object
// and {"softProofState": on} after setting the document's isSoftProof; a new
// profile while the soft proof is on posts it again, so the pictures are
// drawn anew through it. GUI thread only.
class MVXSoftProof final : public QObject
{
    Q_OBJECT

public:
    // `document` outlives this object; `window` is the notifications' object.
    MVXSoftProof(MVXDocument *document, QObject *window);
    ~MVXSoftProof() override;

    // The soft proof is on in this window.
    bool isEnabled() const { return _enabled; }
    // View ▸ Soft Proof: on when the document shows no soft proof, else off.
    void toggle();
    void setEnabled(bool on);
    // The print quality's ICC profile; empty: none.
    void setOutputProfile(const QByteArray &iccData);

private:
    // Sets the document's flag and tells the views.
    void post(bool on);

    MVXDocument *_document;
    QPointer<QObject> _window;
    bool _enabled = false;
};
