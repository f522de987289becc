/*
 * Reads template dictionaries from resources and user defaults, turns them into layout objects and
 * hands out copies. templates() is the centre: it compares the current sources with those of its
 * last run and rebuilds the cached list only when they differ. Lookups and name checks go through
 * it, so a saved user template shows up at the next call without any explicit invalidation.
 * Switched-off templates are kept apart, as a list of fingerprints in the user defaults, and do
 * not affect which templates are listed.
 */
#include "MVXLayoutManager.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <mutex>

// The templates are compiled into the core library; a static library only
// keeps its resources when something asks for them by name.
static void initLayoutResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside the
    // unnamed one below.
    Q_INIT_RESOURCE(layouts);
}

namespace {

const QString nameKey = QStringLiteral("name");
const QString kindKey = QStringLiteral("kind");

} // namespace

MVXLayoutManager::MVXLayoutManager()
{
    initLayoutResources();
}

// Defined here because the header only declares ManagedObjectContext, and destroying the
// unique_ptr needs the complete type.
MVXLayoutManager::~MVXLayoutManager() = default;

MVXLayoutManager *MVXLayoutManager::sharedLayoutManager()
{
    static std::once_flag once;
    // Never destroyed: documents may hold templates until the very end.
    static MVXLayoutManager *shared = nullptr;
    // call_once makes concurrent first callers wait for one construction; the other members take
    // no lock.
    std::call_once(once, [] { shared = new MVXLayoutManager(); });
    return shared;
}

store::ManagedObjectContext *MVXLayoutManager::layoutsManagedObjectContext()
{
    if (!_context)
        _context = std::make_unique<store::ManagedObjectContext>(gen::documentModel());
    return _context.get();
}

MVXLayoutManager::Sources MVXLayoutManager::currentSources()
{
    Sources sources;
    sources.testTemplates = qEnvironmentVariable("TARGET") == QLatin1String("TEST");
    // With test templates the user's layouts stay an invalid value, so changes to them do not make
    // templates() rebuild.
    if (!sources.testTemplates)
        sources.userLayouts = platform::UserDefaults::standard().value(MVXUserLayoutsKey);
    return sources;
}

QVariantList MVXLayoutManager::allAvailableLayouts()
{
    if (currentSources().testTemplates)
        return bundlePlistArrayWithName(MVXTestLayoutsResource);
    // Standard templates come first, so layoutForIdentifier() prefers one of them when a user
    // template has the same identifier.
    return bundlePlistArrayWithName(MVXStandardLayoutsResource) + defaultsPlistArrayWithName(MVXUserLayoutsKey);
}

QVariantList MVXLayoutManager::bundlePlistArrayWithName(const QString &name)
{
    QFile file(QStringLiteral(":/layouts/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFolvio, "layout templates \"%s\": no such resource", qPrintable(name));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose top level is an object is refused as well; the parse error in the log line
    // then reports no error.
    if (error.error != QJsonParseError::NoError || !json.isArray()) {
        qCWarning(lcFolvio, "layout templates \"%s\": not a JSON array (%s)", qPrintable(name),
                  qPrintable(error.errorString()));
        return {};
    }
    return json.array().toVariantList();
}

QVariantList MVXLayoutManager::defaultsPlistArrayWithName(const QString &name)
{
    const QVariant stored = platform::UserDefaults::standard().value(name);
    // A missing entry is the normal state before the first saved template, so it gives an empty
    // list without a warning.
    if (!stored.isValid())
        return {};
    if (stored.metaType().id() != QMetaType::QVariantList) {
        qCWarning(lcFolvio, "user defaults \"%s\": not an array, ignored", qPrintable(name));
        return {};
    }
    return stored.toList();
}

// The returned reference is to the cache itself, which a later call replaces once the sources have
// changed; use it at once and do not keep it.
const QList<MVXLayout *> &MVXLayoutManager::templates()
{
    // Templates are read and checked once per state of the sources, and
    // stay private: callers get copies (availableLayouts).
    const Sources sources = currentSources();
    // An empty optional equals no Sources value, so the first call always builds the list. An
    // empty result is cached like any other.
    if (_cachedSources == sources)
        return _cachedLayouts;
    QList<MVXLayout *> layouts;
    store::ManagedObjectContext *context = layoutsManagedObjectContext();
    for (const QVariant &entry : allAvailableLayouts()) {
        const QVariantMap dictionary = entry.toMap();
        // Entries that are not dictionaries or have no kind are skipped here without a log line.
        if (entry.metaType().id() != QMetaType::QVariantMap || !dictionary.contains(kindKey))
            continue;
        // A failed entry does not stop the loop. Only BadValues is logged; an entry that fails
        // with another error is dropped silently.
        const platform::Result<MVXLayout *> layout =
            MVXLayout::insertInManagedObjectContextWithValues(context, dictionary);
        if (layout)
            layouts << *layout;
        else if (layout.error().code == MVXLayout::BadValues)
            qCWarning(lcFolvio, "layout template \"%s\" left out: %s", qPrintable(dictionary.value(nameKey).toString()),
                      qPrintable(layout.error().description));
    }
    // Stored only after the loop, so that the list and the sources it was built from change
    // together.
    _cachedSources = sources;
    _cachedLayouts = layouts;
    return _cachedLayouts;
}

QList<MVXLayout *> MVXLayoutManager::availableLayouts()
{
    QList<MVXLayout *> copies;
    for (const MVXLayout *layout : templates())
        copies << layout->copyToManagedObjectContext(layoutsManagedObjectContext());
    return copies;
}

MVXLayout *MVXLayoutManager::layoutForIdentifier(const QString &identifier)
{
    for (const MVXLayout *layout : templates()) {
        if (layout->identifier() == identifier)
            return layout->copyToManagedObjectContext(layoutsManagedObjectContext());
    }
    return nullptr;
}

QStringList MVXLayoutManager::deactivatedLayoutIds() const
{
    return platform::UserDefaults::standard().value(MVXPreferencesDeactivatedLayouts).toStringList();
}

void MVXLayoutManager::setDeactivatedLayoutIds(const QStringList &ids)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(MVXPreferencesDeactivatedLayouts, ids);
    // Flushes at once rather than leaving the write to a later moment.
    defaults.sync();
}

qsizetype MVXLayoutManager::numberOfDeactivatedLayouts() const
{
    return deactivatedLayoutIds().size();
}

bool MVXLayoutManager::isLayoutActive(const MVXLayout *layout) const
{
    FOLVIO_ASSERT(layout, return false);
    // With nothing switched off (the usual case) no fingerprint is made: the
    // layout browser asks this of every template at each reload.
    const QStringList ids = deactivatedLayoutIds();
    return ids.isEmpty() || !ids.contains(layout->fingerprint());
}

void MVXLayoutManager::activateLayout(const MVXLayout *layout)
{
    FOLVIO_ASSERT(layout, return);
    const QString fingerprint = layout->fingerprint();
    // Keeps a layout without a fingerprint from touching the list; deactivateLayout() has the same
    // guard, so no null entry is added there.
    FOLVIO_ASSERT(!fingerprint.isNull(), return);
    QStringList ids = deactivatedLayoutIds();
    // Removing one entry is enough for a list built by deactivateLayout(), which adds no
    // duplicates. When nothing was removed, nothing is written.
    if (ids.removeOne(fingerprint))
        setDeactivatedLayoutIds(ids);
}

void MVXLayoutManager::deactivateLayout(const MVXLayout *layout)
{
    FOLVIO_ASSERT(layout, return);
    const QString fingerprint = layout->fingerprint();
    FOLVIO_ASSERT(!fingerprint.isNull(), return);
    QStringList ids = deactivatedLayoutIds();
    if (ids.contains(fingerprint))
        return;
    ids << fingerprint;
    setDeactivatedLayoutIds(ids);
}

std::optional<QString> MVXLayoutManager::uniqueLayoutName()
{
    if (!_namePrompt)
        return std::nullopt;
    QString message = QCoreApplication::translate("Localizable", "Please enter a name for the new template");
    QString name = QCoreApplication::translate("Localizable", "New custom layout");
    for (;;) {
        const std::optional<QString> answer = _namePrompt(message, name);
        if (!answer)
            return std::nullopt;
        // A refused answer becomes the next starting text, so the user can edit it instead of
        // typing it again.
        name = *answer;
        if (!isNameAlreadyInUse(name))
            return name;
        message = QCoreApplication::translate("Localizable",
                                              "This name already exists. Please enter a name for the new template");
    }
}

void MVXLayoutManager::saveLayout(const MVXLayout *layout)
{
    FOLVIO_ASSERT(layout, return);
    // Works on the stored dictionaries, not on templates(), so entries that could not be made into
    // layouts survive the rewrite. A stored value that is not an array counts as empty and is
    // replaced.
    QVariantList userLayouts = defaultsPlistArrayWithName(MVXUserLayoutsKey);
    const QVariantMap dictionary = layout->values();
    // Only the user's list is searched: a standard template of the same name is left alone and the
    // layout is appended.
    const qsizetype index = indexOfNameInLayouts(layout->name(), userLayouts);
    if (index >= 0)
        userLayouts[index] = dictionary;
    else
        userLayouts << dictionary;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(MVXUserLayoutsKey, userLayouts);
    defaults.sync();
}

bool MVXLayoutManager::isNameAlreadyInUse(const QString &name)
{
    // Checks the templates of the current sources, so in test mode the user's names are not
    // considered.
    return indexOfNameInLayouts(name, templates()) >= 0;
}

qsizetype MVXLayoutManager::indexOfNameInLayouts(const QString &name, const QList<MVXLayout *> &layouts)
{
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        if (layouts.at(i)->name() == name)
            return i;
    }
    return -1;
}

qsizetype MVXLayoutManager::indexOfNameInLayouts(const QString &name, const QVariantList &dictionaries)
{
    for (qsizetype i = 0; i < dictionaries.size(); ++i) {
        // An element that is not a dictionary yields an empty map and so no name. The type check
        // keeps a numeric name 5 from matching the text "5".
        const QVariant value = dictionaries.at(i).toMap().value(nameKey);
        if (value.metaType().id() == QMetaType::QString && value.toString() == name)
            return i;
    }
    return -1;
}
