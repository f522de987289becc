/*
 * Converts between cell definitions and dictionaries keyed by attribute name, and derives a
 * fingerprint from the attributes. Incoming values are checked as a whole before anything is
 * inserted, so a rejected dictionary leaves no half-filled definition in the context.
 */
#include "MVXCellDefinition.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXFingerprint.h"

#include "platform/ArgumentError.h"
#include "platform/store/ManagedObjectContext.h"

platform::Result<MVXCellDefinition *> MVXCellDefinition::insertInManagedObjectContextWithValues(
    store::ManagedObjectContext *moc, const QVariantMap &values)
{
    if (!moc)
        throw platform::ArgumentError(
            QStringLiteral("Can't initialize a cell definition without a managed object context (moc nil)"));
    // Models are compared by address: the context must use the very model object that
    // gen::documentModel() returns.
    if (&moc->model() != &gen::documentModel())
        throw platform::ArgumentError(QStringLiteral("Can't initialize a cell definition in a context of another model"));
    platform::Result<QVariantMap> checked = entityInManagedObjectContext(moc)->attributeValuesFromDictionary(values);
    if (!checked)
        return checked.error();
    MVXCellDefinition *definition = insertInManagedObjectContext(moc);
    for (auto it = checked->cbegin(); it != checked->cend(); ++it) {
        // Checked above: these cannot fail.
        (void)definition->setValueForKey(it.key(), it.value());
    }
    return definition;
}

QVariantMap MVXCellDefinition::values() const
{
    QVariantMap dictionary;
    // Walks the entity's attributes rather than a fixed list, so an attribute added to the model
    // is included without a change here.
    for (const store::AttributeDescription *a : entity().attributes())
        dictionary.insert(a->name, attributeValue(a->index));
    return dictionary;
}

QString MVXCellDefinition::fingerprint() const
{
    return MVXFingerprint::ofAttributes(*this);
}
