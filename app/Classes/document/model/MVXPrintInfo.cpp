/*
 * Presents the stored page width and height as one size that is set, undone and observed as a
 * unit, and turns the stored colour settings into values ready for printing. setPageSize()
 * registers its own inverse, then encloses both attribute writes in a single change of the
 * composite key. The two key methods at the end tie such composite keys to the attributes behind
 * them and leave other keys to the base class.
 */
#include "MVXPrintInfo.h"

#include "document/model/MVXFingerprint.h"

#include "platform/Assert.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QCoreApplication>

#include <cmath>

QSizeF MVXPrintInfo::pageSize() const
{
    return QSizeF(double(pageWidthValue()), double(pageHeightValue()));
}

void MVXPrintInfo::setPageSize(const QSizeF &size)
{
    // NaN compares unequal even to itself, so it would pass the test for an unchanged size below
    // on every call.
    FOLVIO_CHECK(!std::isnan(size.width()) && !std::isnan(size.height()), "a page size must be a number", return);
    // Compared as stored: a size given in double precision that rounds to the
    // stored one is no change (and no undo step that would do nothing).
    const float width = float(size.width());
    const float height = float(size.height());
    // Infinity equals itself, so setting the same roll paper size twice also ends here.
    if (width == pageWidthValue() && height == pageHeightValue())
        return;
    const QSizeF old = pageSize();
    store::ManagedObjectContext *context = managedObjectContext();
    if (platform::UndoManager *undo = context ? context->undoManager() : nullptr) {
        // Undo runs this method again, which registers the size being replaced and so provides
        // redo: going from A to B registers A, and undoing that sets A and registers B.
        undo->registerUndo(this, [this, old] { setPageSize(old); });
        if (!undo->isUndoing() && !undo->isRedoing())
            undo->setActionName(QCoreApplication::translate("Localizable", "Page Size"));
    }
    willChangeValueForKey(pageSizeKey);
    {
        // The step registered above restores both values at once.
        const store::UndoRegistrationBlocker blocker(context);
        setPageWidthValue(width);
        setPageHeightValue(height);
    }
    didChangeValueForKey(pageSizeKey);
}

QString MVXPrintInfo::fingerprint() const
{
    if (isFault())
        return QString();
    return MVXFingerprint::join({QVariant::fromValue(primitivePageWidthValue()),
                                 QVariant::fromValue(primitivePageHeightValue())});
}

int MVXPrintInfo::effectiveRenderingIntent() const
{
    constexpr int kPerceptual = 3;
    const int stored = renderingIntentValue();
    return stored >= 1 && stored <= 4 ? stored : kPerceptual;
}

bool MVXPrintInfo::effectiveBlackPointCompensation() const
{
    switch (const int intent = effectiveRenderingIntent()) {
    case 1:
        return false;
    case 3:
        return true;
    default:
        // Only intents 2 and 4 get here, so only bits 2 and 4 of the flags count. Flags of 4 give
        // true for intent 2 (4 >> 2 is 1) and false for intent 4 (4 >> 4 is 0).
        return (quint16(blackPointFlagsValue()) >> intent) & 1u;
    }
}

QStringList MVXPrintInfo::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key == pageSizeKey)
        return {gen::MVXPrintInfoAttributes::pageWidth, gen::MVXPrintInfoAttributes::pageHeight};
    if (key == marginsKey)
        return {gen::MVXPrintInfoAttributes::printerName, gen::MVXPrintInfoAttributes::printSource,
                gen::MVXPrintInfoAttributes::printBorderless};
    return gen::MVXPrintInfo::keyPathsForValuesAffectingValueForKey(key);
}

std::optional<QVariant> MVXPrintInfo::derivedValueForKey(const QString &key) const
{
    if (key == pageSizeKey)
        return QVariant(pageSize());
    // A null QVariant inside a filled optional: the key is answered here as having no value, not
    // passed on to the base class.
    if (key == marginsKey)
        return QVariant();
    return gen::MVXPrintInfo::derivedValueForKey(key);
}
