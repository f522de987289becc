/*
 * Turns layout dictionaries into model objects and back, copies layouts between contexts, and
 * supplies the default behaviour that the kinds inherit. Creation checks the attributes and the
 * cell definitions first and inserts afterwards, so a refused dictionary leaves the context as it
 * was. Copies and fingerprints are driven by the entity's attribute list and the attached cell
 * definitions rather than by hand-written field lists. Margin and padding setters funnel through
 * one helper that brackets the store with a change of the owning section's "layout". Adding images
 * goes through the section and ends in a rebuild by the document, all inside one undo group.
 */
#include "MVXLayout.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "layout/kinds/MVXCellDefinition.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXFingerprint.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/ArgumentError.h"
#include "platform/Assert.h"
#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QString kindKey = QStringLiteral("kind");
const QString cellDefinitionsKey = QStringLiteral("cellDefinitions");
// The key announced on the section, not an attribute of the layout itself; observers of the
// section learn of changed margins or paddings through it.
const QString layoutKey = QStringLiteral("layout");

platform::Error layoutError(MVXLayout::ErrorCode code, const QString &description)
{
    return platform::Error{MVXLayoutErrorDomain, int(code), description};
}

// The cell-definition dictionaries of a layout dictionary, each checked
// against the entity, so that nothing is inserted for a malformed template.
platform::Result<QList<QVariantMap>> checkedCellDefinitions(const QVariant &entry)
{
    // A missing entry gives an empty list and counts as success, which matches values() leaving
    // the key out when there are no definitions.
    QList<QVariantMap> definitions;
    if (!entry.isValid())
        return definitions;
    // The type must match exactly: a value that merely converts to a list, such as a QStringList,
    // is refused.
    if (entry.metaType().id() != QMetaType::QVariantList)
        return layoutError(MVXLayout::BadValues, QStringLiteral("\"cellDefinitions\" is not an array"));
    const store::EntityDescription *entity = gen::documentModel().entity(MVXCellDefinition::entityName());
    for (const QVariant &element : entry.toList()) {
        if (element.metaType().id() != QMetaType::QVariantMap)
            return layoutError(MVXLayout::BadValues, QStringLiteral("a cell definition is not a dictionary"));
        const platform::Result<QVariantMap> checked = entity->attributeValuesFromDictionary(element.toMap());
        // One bad element refuses the whole list; the definitions collected before it are dropped
        // with the local list.
        if (!checked)
            return layoutError(MVXLayout::BadValues, QStringLiteral("cell definition: ") + checked.error().description);
        definitions << *checked;
    }
    return definitions;
}

} // namespace

const store::EntityDescription *MVXLayout::classForKind(const QString &kind)
{
    // Each entity named here must belong to a class derived from MVXLayout, because the insertion
    // below casts the new object to it without a check. A new kind needs a row here before a
    // dictionary can create it.
    static const QHash<QString, QString> entities = {
        {QStringLiteral("grid"), QStringLiteral("GridLayout")},
        {QStringLiteral("pack"), QStringLiteral("PackLayout")},
        {QStringLiteral("free"), QStringLiteral("FreeLayout")},
        {QStringLiteral("bestfit"), QStringLiteral("BestFitLayout")},
        {QStringLiteral("bestcut"), QStringLiteral("BestCutLayout")},
        {QStringLiteral("freeGW"), QStringLiteral("FreeGalleryWrapLayout")},
        {QStringLiteral("bestfitGW"), QStringLiteral("BestFitGalleryWrapLayout")},
        {QStringLiteral("bestcutGW"), QStringLiteral("BestCutGalleryWrapLayout")},
        {QStringLiteral("custom"), QStringLiteral("CustomLayout")},
    };
    const auto it = entities.constFind(kind);
    return it == entities.cend() ? nullptr : gen::documentModel().entity(*it);
}

platform::Result<MVXLayout *> MVXLayout::insertInManagedObjectContextWithValues(store::ManagedObjectContext *moc,
                                                                                 const QVariantMap &values)
{
    // A wrong context is a mistake of the caller and throws, whereas bad dictionary content comes
    // back as an error result.
    if (!moc)
        throw platform::ArgumentError(
            QStringLiteral("Can't initialize a layout without a managed object context (moc nil)"));
    if (&moc->model() != &gen::documentModel())
        throw platform::ArgumentError(QStringLiteral("Can't initialize a layout in a context of another model"));

    // The type is tested before the lookup, so a number or a missing entry ends as UnknownKind
    // instead of being converted to a string.
    const QVariant kind = values.value(kindKey);
    const store::EntityDescription *entity =
        kind.metaType().id() == QMetaType::QString ? classForKind(kind.toString()) : nullptr;
    if (!entity)
        return layoutError(UnknownKind, QStringLiteral("no layout kind \"%1\"").arg(kind.toString()));

    // The two structural keys name no attributes, so they are taken out of a copy before the
    // entity checks the rest; the definitions are still read from the untouched `values`.
    QVariantMap attributes = values;
    attributes.remove(kindKey);
    attributes.remove(cellDefinitionsKey);
    const platform::Result<QVariantMap> checked = entity->attributeValuesFromDictionary(attributes);
    if (!checked)
        return layoutError(BadValues, checked.error().description);
    const platform::Result<QList<QVariantMap>> definitions = checkedCellDefinitions(values.value(cellDefinitionsKey));
    if (!definitions)
        return definitions.error();

    auto *layout = static_cast<MVXLayout *>(moc->insertNewObject(entity->name()));
    // Set before the loop, so that a description in the dictionary replaces this one.
    layout->setLayoutDescription(QString(""));
    for (auto it = checked->cbegin(); it != checked->cend(); ++it) {
        // Checked above: these cannot fail.
        (void)layout->setValueForKey(it.key(), it.value());
    }
    for (const QVariantMap &definitionValues : *definitions) {
        // Inserted from the checked values, then tied to the layout through the relationship; a
        // definition that yields no object is left out.
        const platform::Result<MVXCellDefinition *> definition =
            MVXCellDefinition::insertInManagedObjectContextWithValues(moc, definitionValues);
        if (definition)
            (*definition)->setLayout(layout);
    }
    return layout;
}

// Builds the form that insertInManagedObjectContextWithValues() reads. Attributes are taken from
// the concrete entity, so those a kind adds are included without an override.
QVariantMap MVXLayout::values() const
{
    QVariantMap dictionary;
    dictionary.insert(kindKey, kind());
    for (const store::AttributeDescription *a : entity().attributes())
        dictionary.insert(a->name, attributeValue(a->index));
    QVariantList definitions;
    for (const MVXCellDefinition *definition : cellDefinitions())
        definitions << definition->values();
    if (!definitions.isEmpty())
        dictionary.insert(cellDefinitionsKey, definitions);
    return dictionary;
}

MVXLayout *MVXLayout::copyToManagedObjectContext(store::ManagedObjectContext *moc) const
{
    FOLVIO_ASSERT(moc, return nullptr);
    FOLVIO_CHECK(&moc->model() == &entity().model(), "the context holds another model", return nullptr);
    // Inserting by this object's own entity name gives the copy the same class and lets it pass
    // the entity check in copyAttributesFromObject().
    auto *copy = static_cast<MVXLayout *>(moc->insertNewObject(entity().name()));
    copy->copyAttributesFromObject(this);
    return copy;
}

void MVXLayout::copyAttributesFromObject(const MVXLayout *source)
{
    // Attribute indexes are only interchangeable within one entity, hence the comparison by
    // address and not by name.
    FOLVIO_ASSERT(source && &source->entity() == &entity(), return);
    for (const store::AttributeDescription *a : entity().attributes())
        setPrimitiveAttributeValue(a->index, source->attributeValue(a->index));
    store::ManagedObjectContext *moc = managedObjectContext();
    FOLVIO_ASSERT(moc, return);
    for (const MVXCellDefinition *sourceDefinition : source->cellDefinitions()) {
        // Definitions are duplicated, not shared, since each one points to a single layout. Those
        // this layout already has stay, and the copies are added to them.
        MVXCellDefinition *definition = MVXCellDefinition::insertInManagedObjectContext(moc);
        for (const store::AttributeDescription *a : sourceDefinition->entity().attributes())
            definition->setAttributeValue(a->index, sourceDefinition->attributeValue(a->index));
        definition->setLayout(this);
    }
}

QString MVXLayout::fingerprint() const
{
    return MVXFingerprint::ofAttributes(*this);
}

QString MVXLayout::fingerprintWithCellDefinitions() const
{
    // The qualified call skips virtual dispatch. A kind whose fingerprint() override calls this
    // helper would otherwise recurse without end.
    const QString base = MVXLayout::fingerprint();
    // Null marks a fault and is passed on; appending to it would make a broken value look like a
    // usable fingerprint.
    if (base.isNull())
        return base;
    QStringList definitions;
    for (const MVXCellDefinition *definition : cellDefinitions())
        definitions << definition->fingerprint();
    // Sorting makes the result independent of the order in which the relationship lists the
    // definitions: "b" and "A" give the base followed by "A-b" either way.
    std::sort(definitions.begin(), definitions.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return base + definitions.join(QLatin1Char('-'));
}

bool MVXLayout::hasUsedPageSize() const
{
    return usedForPageWidthValue() > 0.0f && usedForPageHeightValue() > 0.0f;
}

bool MVXLayout::matchesUsedPageSize(const QSizeF &pageSize) const
{
    // Both sides are rounded before comparing, so 594.6 matches 595.4 (both 595), while 595.4 and
    // 595.6 differ. An infinite roll height matches no finite stored height.
    return std::round(pageSize.width()) == std::round(double(usedForPageWidthValue()))
        && std::round(pageSize.height()) == std::round(double(usedForPageHeightValue()));
}

QString MVXLayout::localizedKind() const
{
    const QString k = kind();
    if (k.isEmpty())
        return QString("");
    // The kind string is itself the lookup key; without a translation Qt returns it unchanged.
    return QCoreApplication::translate("Localizable", k.toUtf8().constData());
}

bool MVXLayout::isGridLayout() const
{
    return kind() == QLatin1String("grid");
}

bool MVXLayout::isPackLayout() const
{
    return kind() == QLatin1String("pack");
}

bool MVXLayout::isCustomLayout() const
{
    return kind() == QLatin1String("custom");
}

bool MVXLayout::isFreeLayout() const
{
    static const QStringList freeKinds = {QStringLiteral("free"),   QStringLiteral("bestcut"),
                                          QStringLiteral("bestfit"), QStringLiteral("freeGW"),
                                          QStringLiteral("bestcutGW"), QStringLiteral("bestfitGW")};
    return freeKinds.contains(kind());
}

void MVXLayout::changeAnnouncingSectionLayout(const std::function<void()> &store)
{
    // Fetched once, so the will and did calls reach the same section even if `store` alters the
    // relationship.
    MVXSection *owner = section();
    if (owner)
        owner->willChangeValueForKey(layoutKey);
    store();
    if (owner)
        owner->didChangeValueForKey(layoutKey);
}

void MVXLayout::setMargins(const MVXEdgeInsets &margins)
{
    // The four setters share one bracket, so the section announces one change instead of four.
    changeAnnouncingSectionLayout([&] {
        setMarginTopValue(float(margins.top));
        setMarginLeftValue(float(margins.left));
        setMarginBottomValue(float(margins.bottom));
        setMarginRightValue(float(margins.right));
    });
}

QSizeF MVXLayout::padding() const
{
    return QSizeF(double(horizontalPaddingValue()), double(verticalPaddingValue()));
}

void MVXLayout::setPadding(const QSizeF &padding)
{
    changeAnnouncingSectionLayout([&] {
        setHorizontalPaddingValue(float(padding.width()));
        setVerticalPaddingValue(float(padding.height()));
    });
}

void MVXLayout::deleteLayout()
{
    FOLVIO_CHECK(false, "only custom templates can be deleted", return);
}

// Works on local copies of the border settings and writes back only those that were gallery wraps,
// so other borders keep their settings and cause no change.
void MVXLayout::prepareSectionForLayout(MVXSection *section)
{
    FOLVIO_ASSERT(section, return);
    MVXCellBorderSettings sectionBorder = section->borderSettings();
    if (sectionBorder.isGalleryWrap()) {
        sectionBorder.initDefault();
        section->setBorderSettings(sectionBorder);
    }
    for (MVXPage *page : section->pages()) {
        for (MVXCell *cell : page->cells()) {
            MVXCellBorderSettings cellBorder = cell->borderSettings();
            if (cellBorder.isGalleryWrap()) {
                cellBorder.initDefault();
                cell->setBorderSettings(cellBorder);
            }
        }
    }
}

bool MVXLayout::handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
    const QList<MVXImportedImage> &images, MVXPage *, quint64 imageIndex, const QPointF &)
{
    // Returns before the undo group opens, so an empty list leaves no step and starts no rebuild.
    if (images.isEmpty())
        return true;
    MVXSection *owner = section();
    FOLVIO_ASSERT(owner, return true);
    // Lives until the method returns, so the insertions, the rebuild and the action name all fall
    // into the same group.
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    constexpr quint64 append = ~quint64(0);
    quint64 position = imageIndex;
    int count = 0;
    // Taken by value because the insertion wants a pointer to a candidate, and the list is const.
    for (MVXImportedImage candidate : images) {
        for (MVXImage *image : MVXImage::insertImageInManagedObject(&candidate, owner->document())) {
            if (position == append) {
                owner->addImageAtIndex(image, -1);
            } else {
                // Clamped to the current image count, then advanced so that new images keep their
                // order. With four images and position 9, the first goes to 4; position becomes 10
                // and the count 5, so the next goes to 5.
                owner->addImageAtIndex(image, qsizetype(std::min<quint64>(position, quint64(owner->imagesSet().size()))));
                ++position;
            }
            ++count;
        }
    }
    // The cells of the new images belong to the same step: one undo takes
    // the images and their cells away together. The step is named last, as
    // the rebuild names its own changes.
    if (MVXDocument *document = owner->document())
        document->updatePagesAndCells();
    // Counts inserted images, not candidates: one file contributing three pages reads "adding
    // images". With nothing inserted, no name is set.
    if (count > 0)
        MVXModelUndo::setActionName(this, count > 1 ? "adding images" : "adding image");
    return true;
}
