#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class MVXLayout;
namespace store {
class ManagedObjectContext;
}

// The fingerprints of the templates the user switched off (QStringList), in
// the order they were switched off.
inline const QString MVXPreferencesDeactivatedLayouts = QStringLiteral("MVXPreferencesDeactivatedLayouts");
// The user's own templates: an array of layout dictionaries.
inline const QString MVXUserLayoutsKey = QStringLiteral("user-layouts");
// The templates that come with the application, and those used alone when
// the environment variable TARGET is "TEST".
inline const QString MVXStandardLayoutsResource = QStringLiteral("standard-layouts");
inline const QString MVXTestLayoutsResource = QStringLiteral("test-layouts");

// The catalogue of layout templates: the standard templates of the
// application followed by the user's, each made a layout object of its kind
// in a private context that is never saved. A document copies the template it
// uses into its own context. The catalogue also keeps the list of switched-off
// templates (by fingerprint) and stores user templates, both in the user
// defaults.
//
// Sources: the resources ":/layouts/standard-layouts.json" and
// ":/layouts/test-layouts.json" and the user-defaults entry "user-layouts",
// each an array of layout dictionaries. A malformed source or entry is left
// out with a log line; the others still count.
//
// One shared catalogue per process (sharedLayoutManager); tests may make
// their own. GUI thread only.
class MVXLayoutManager
{
public:
    // Asks the user for a template name: the message to show and the text to
    // start from; nullopt when the user cancels.
    using NamePrompt = std::function<std::optional<QString>(const QString &message, const QString &name)>;

    MVXLayoutManager();
    ~MVXLayoutManager();
    Q_DISABLE_COPY_MOVE(MVXLayoutManager)

    // Made on first use, from any thread; lives until the process ends.
    static MVXLayoutManager *sharedLayoutManager();

    // A new layout object for every usable template, in source order, on
    // every call: what a caller changes in the objects it got stays its own
    // and never reaches a later caller. The objects live in the private
    // context as long as the catalogue (callers may hold them).
    QList<MVXLayout *> availableLayouts();
    // A new copy of the first template with that identifier, or nullptr.
    MVXLayout *layoutForIdentifier(const QString &identifier);

    // Whether the template's fingerprint is not switched off.
    bool isLayoutActive(const MVXLayout *layout) const;
    // Switch a template on or off; the list is written (and flushed) only
    // when it changes. Templates with equal fingerprints switch together.
    void activateLayout(const MVXLayout *layout);
    void deactivateLayout(const MVXLayout *layout);
    qsizetype numberOfDeactivatedLayouts() const;
    QStringList deactivatedLayoutIds() const;
    void setDeactivatedLayoutIds(const QStringList &ids);

    // A template name that no template uses yet, asked from the user through
    // the name prompt (again, with a note, while the name is taken); nullopt
    // when the user cancels, or when no prompt is installed. Names compare
    // exactly; an empty name is a name.
    std::optional<QString> uniqueLayoutName();
    void setNamePrompt(NamePrompt prompt) { _namePrompt = std::move(prompt); }
    const NamePrompt &namePrompt() const { return _namePrompt; }
    // Stores the layout's dictionary as a user template, in place of the user
    // template of the same name or at the end; flushed at once.
    void saveLayout(const MVXLayout *layout);
    // Whether a template of availableLayouts() has exactly that name.
    bool isNameAlreadyInUse(const QString &name);
    // Position of the first element named `name`, or -1.
    static qsizetype indexOfNameInLayouts(const QString &name, const QList<MVXLayout *> &layouts);
    static qsizetype indexOfNameInLayouts(const QString &name, const QVariantList &dictionaries);

    // The template dictionaries of the sources, read now.
    QVariantList allAvailableLayouts();
    // An array resource (":/layouts/<name>.json"); empty when missing or malformed.
    static QVariantList bundlePlistArrayWithName(const QString &name);
    // An array of the user defaults; empty when missing or not an array.
    static QVariantList defaultsPlistArrayWithName(const QString &name);

    // The private context of the templates, made on first use.
    store::ManagedObjectContext *layoutsManagedObjectContext();

private:
    struct Sources
    {
        bool testTemplates = false;
        QVariant userLayouts;
        friend bool operator==(const Sources &, const Sources &) = default;
    };
    static Sources currentSources();
    // The templates of the current sources, made once per state of the
    // sources and never handed out.
    const QList<MVXLayout *> &templates();

    std::unique_ptr<store::ManagedObjectContext> _context;
    std::optional<Sources> _cachedSources;
    QList<MVXLayout *> _cachedLayouts;
    NamePrompt _namePrompt;
};
