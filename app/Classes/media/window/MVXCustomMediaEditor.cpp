/*
 * Defines or changes one custom print media and writes it into the printer's custom package. The
 * definition is made of a base media, a set of advanced values and one profile row per quality.
 * Choosing a base or opening a listed media fills them; saving copies a media, writes the values
 * into the copy and hands it to the package with the rows' profiles. The base media has to be set
 * before the rows are refreshed, as its qualities decide which rows accept a profile. Printer and
 * model are looked up when needed, not kept, so the editor follows a change of printer.
 */
#include "media/window/MVXCustomMediaEditor.h"

#include "media/models/CVMediaType.h"
#include "media/packages/MVXMediaPackage.h"
#include "media/window/CustomQualityUI.h"
#include "media/window/MVXCanonMediaAdvancedSettingsWindowController.h"
#include "media/packages/MVXCustomProfileCheck.h"
#include "media/window/MVXMediaListPane.h"
#include "media/window/MVXMediaManagerAdvancedSettingsWindowController.h"
#include "widgets/controls/MVXDropTextField.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "widgets/desktop/MVXFileDialog.h"
#include "widgets/desktop/MVXMenu.h"

#include "platform/AlertPresenter.h"

#include "platform/MenuTitle.h"

#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The quality names of the profile rows, as media files name them.
constexpr const char *kQualityNames[] = {"Draft", "Normal", "High"};

} // namespace

void MVXCustomMediaEditor::chooseProfileWithFileDialog(QWidget *window, std::function<void(const QString &)> chosen)
{
    auto *dialog = new QFileDialog(window, QObject::tr("Choose an ICC Profile"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QObject::tr("ICC profiles (*.icc *.ICC)"));
    openSingleFileDialog(dialog, std::move(chosen));
}

MVXCustomMediaEditor::MVXCustomMediaEditor(Inputs inputs, QWidget *parent)
    : QWidget(parent), _inputs(std::move(inputs))
{
    auto *form = new QFormLayout;

    _basePaperMenu = new QMenu(this);
    // Stands for the chosen base media; the menu lists the media to choose.
    QAction *placeholder = _basePaperMenu->addAction(QString());
    // Stays first in the menu for good: setBaseMedia() finds it at position 0, and refilling the
    // menu removes everything but the first item.
    placeholder->setVisible(false);
    // Filled on each opening, so the choices follow the printer and the installed media of that
    // moment.
    connect(_basePaperMenu, &QMenu::aboutToShow, this, [this] { fillBaseMediaMenu(*_basePaperMenu); });
    _basePaperButton = new QPushButton;
    _basePaperButton->setMenu(_basePaperMenu);
    form->addRow(tr("Base media:"), _basePaperButton);

    const QString rowTitles[] = {tr("Draft quality:"), tr("Normal quality:"), tr("High quality:")};
    for (int quality = Draft; quality <= High; ++quality) {
        auto *field = new MVXDropTextField;
        field->setPlaceholderText(tr("Drop an ICC profile here"));
        auto *button = new QPushButton;
        // The row number is captured by value, so each button keeps its own quality when the loop
        // moves on.
        connect(button, &QPushButton::clicked, this, [this, quality] { chooseICCProfile(Quality(quality)); });
        // The callback leads to setCustomProfile(), so a path arriving through the row passes the
        // same check as one from the file chooser.
        _qualities[quality] = std::make_unique<CustomQualityUI>(
            field, button, [this, quality](const QString &path) { return setCustomProfile(Quality(quality), path); });
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(button);
        form->addRow(rowTitles[quality], row);
    }

    _advancedSettingsButton = _inputs.commandButton(MVXCommand::CustomMediaAdvancedSettings, this);
    _saveCustomMediaButton = _inputs.commandButton(MVXCommand::SaveCustomMedia, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_advancedSettingsButton);
    buttons->addStretch(1);
    buttons->addWidget(_saveCustomMediaButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Has to come last: it writes to the placeholder, the base media button and all three rows.
    resetCustomSettings();
}

// The rows go before the controls they hold.
MVXCustomMediaEditor::~MVXCustomMediaEditor() = default;

// Gives nullptr without a printer, and the callers have to cope with that.
std::shared_ptr<MVXPrinterModel> MVXCustomMediaEditor::printerModel() const
{
    const std::shared_ptr<MVXPrinter> printer = _inputs.printer();
    return printer ? _inputs.manager.printerModelWithName(*printer) : nullptr;
}

// With _editingMedia forgotten, the next save makes a new media and asks for its name. The rows
// are refreshed after the base media is gone: without a base no quality is found, so each row is
// disabled and gives up its profile.
void MVXCustomMediaEditor::resetCustomSettings()
{
    _editingMedia.reset();
    setBaseMedia(nullptr);
    _customValues = {};
    // Drops a sheet without taking its values. A finish that is still queued then finds no
    // controller and returns.
    _advancedSettingsController.reset();
    updateCustomProfileButtonStates();
}

// The one place that changes _baseMedia, which keeps the placeholder, the button text and the
// signal in step with it. The advanced values and the profile rows are left to the caller.
void MVXCustomMediaEditor::setBaseMedia(std::shared_ptr<MVXPrintMedia> media)
{
    // The text test is for the constructor's call: _baseMedia is nullptr already, yet the button
    // is still blank and needs its prompt.
    if (media == _baseMedia && !_basePaperButton->text().isEmpty())
        return;
    _baseMedia = std::move(media);
    QAction *placeholder = _basePaperMenu->actions().value(0);
    placeholder->setText(_baseMedia ? platform::menuTitleForText(_baseMedia->mediaName()) : tr("Select a print media"));
    placeholder->setData(QVariant::fromValue(_baseMedia));
    _basePaperButton->setText(placeholder->text());
    emit baseMediaChanged();
}

// Leaves _editingMedia alone: while a custom media is being changed, another base brings its own
// advanced values, but the save still goes under the edited media's name.
void MVXCustomMediaEditor::selectBaseMedia(const std::shared_ptr<MVXPrintMedia> &media)
{
    setBaseMedia(media);
    // Without a media the advanced values stay as they are.
    if (media)
        _customValues = MVXCustomMediaValues::fromMedia(*media);
    updateCustomProfileButtonStates();
}

void MVXCustomMediaEditor::fillBaseMediaMenu(QMenu &menu)
{
    QList<std::shared_ptr<CVMediaType>> items;
    const std::shared_ptr<MVXPrinter> printer = _inputs.printer();
    const std::shared_ptr<MVXPrinterModel> model = printerModel();
    if (printer && model) {
        const auto offered = printer->mediaTypes(model.get(), _inputs.manager.userDefaults());
        for (qsizetype position = 0; position < _inputs.installed.tileCount(); ++position)
            items += _inputs.installed.tileAt(position)->mediaItemsWithBase(offered);
        const auto special = model->specialMediaTypes();
        // The heading needs a vendor to be filed under and takes that of the first special media.
        if (!special.isEmpty()) {
            items.append(std::make_shared<CVMediaType>(tr("Special Media"), special.first()->vendorName()));
            for (const auto &media : special)
                items.append(std::make_shared<CVMediaType>(media, std::nullopt));
        }
    }

    // The submenus of the last opening have to go first, or the loop below would find them by
    // title and append their media a second time.
    QAction *placeholder = removeAllButFirstItem(menu);
    const QString selected = placeholder && _baseMedia ? _baseMedia->mediaName() : QString();
    for (const std::shared_ptr<CVMediaType> &item : items) {
        QMenu *vendorMenu = nullptr;
        // Submenus are found by title, so no map of vendors is kept. Items of the vendors A, B, A
        // give two submenus, A with two entries and B with one, in the order the vendors first
        // appear. The placeholder has no submenu and is passed over.
        for (QAction *action : menu.actions()) {
            if (action->menu() && action->text() == platform::menuTitleForText(item->vendorName()))
                vendorMenu = action->menu();
        }
        if (!vendorMenu)
            vendorMenu = menu.addMenu(platform::menuTitleForText(item->vendorName()));
        vendorMenu->addAction(item->menuItemWithAction(
            [this](const std::shared_ptr<MVXPrintMedia> &media) { selectBaseMedia(media); }, selected, vendorMenu));
    }
}

void MVXCustomMediaEditor::updateCustomProfileButtonStates()
{
    QStringList names;
    if (_baseMedia) {
        for (const auto &quality : _baseMedia->allQualitySettings())
            names.append(quality->name());
    }
    for (int quality = Draft; quality <= High; ++quality) {
        // The names are compared exactly, with case. A base media with the qualities Draft and
        // High enables rows 0 and 2 and disables row 1.
        _qualities[quality]->enableButton(names.contains(QLatin1String(kQualityNames[quality])));
        // The field depends on the base media alone, so it can be enabled in a row whose button is
        // not; setCustomProfile() refuses a path for such a row.
        _qualities[quality]->enableTextField(_baseMedia != nullptr);
    }
}

void MVXCustomMediaEditor::chooseICCProfile(Quality quality)
{
    CustomQualityUI &row = *_qualities.at(quality);
    // Replacing a profile with the button therefore takes two clicks, one to clear the row and one
    // to choose again.
    if (!row.url().isEmpty()) {
        row.setUrl({});
        return;
    }
    // The chooser may answer after the editor is gone; the guarded pointer is null then and the
    // answer is dropped. An empty path is a cancel and changes nothing.
    QPointer<MVXCustomMediaEditor> self(this);
    const auto chosen = [self, quality](const QString &path) {
        if (self && !path.isEmpty())
            self->setCustomProfile(quality, path);
    };
    _inputs.chooseProfile(window(), chosen);
}

bool MVXCustomMediaEditor::setCustomProfile(Quality quality, const QString &path)
{
    CustomQualityUI &row = *_qualities.at(quality);
    // The button's state tells whether the base media has this quality. Testing it here also
    // covers a base media changed while the file chooser was open.
    if (!row.button()->isEnabled())
        return false;
    if (const auto usable = checkCustomMediaProfile(path); !usable) {
        showAlertMessage(usable.error().description);
        return false;
    }
    row.setUrl(path);
    return true;
}

// Without a media, a printer or a model it returns before anything is changed, so a definition in
// progress is kept.
void MVXCustomMediaEditor::editCustomMedia(const std::shared_ptr<MVXPrintMedia> &media)
{
    const std::shared_ptr<MVXPrinter> printer = _inputs.printer();
    const std::shared_ptr<MVXPrinterModel> model = printerModel();
    if (!media || !printer || !model)
        return;
    // From here on a save keeps this media's name and asks for none.
    _editingMedia = media;
    _customValues = MVXCustomMediaValues::fromMedia(*media);
    // Not selectBaseMedia(), which would replace the edited media's values with those of its base.
    // A base that is not found gives nullptr: the rows are then disabled, and a save asks for a
    // base first.
    setBaseMedia(installedMediaWithName(media->baseMediaName()));
    // Before the loop below, which skips rows with a disabled button.
    updateCustomProfileButtonStates();

    // Profiles of the printer's custom package only: the package's own copies.
    const QString inkSet = printer->inkSetName(model.get());
    const auto package = MVXMediaPackage::customPackageForPrinter(*printer, *model);
    for (int quality = Draft; quality <= High; ++quality) {
        if (!package || !_qualities[quality]->button()->isEnabled())
            continue;
        // The quality is asked for in lower case here, "Draft" as "draft", unlike in
        // updateCustomProfileButtonStates().
        const QUrl profile =
            media->iccProfileUrlForQualityAndInkSet(QString::fromLatin1(kQualityNames[quality]).toLower(), inkSet);
        // A profile the package has no path for gives an empty string, which also clears what the
        // row held from an earlier definition.
        _qualities[quality]->setUrl(package.value().pathForICCProfile(profile.toLocalFile()).value_or(QString()));
    }
    emit mediaOpened();
}

// The type is compared as well as the name because saveCustomMedia() stores the base by its media
// type, and editCustomMedia() looks it up again with that text.
std::shared_ptr<MVXPrintMedia> MVXCustomMediaEditor::installedMediaWithName(const QString &name) const
{
    for (qsizetype position = 0; position < _inputs.installed.tileCount(); ++position) {
        if (auto media = _inputs.installed.tileAt(position)->mediaForNameOrType(name, true))
            return media;
    }
    if (const std::shared_ptr<MVXPrinterModel> model = printerModel()) {
        for (const auto &media : model->specialMediaTypes()) {
            if (media->mediaName() == name || media->mediaType() == name)
                return media;
        }
    }
    return nullptr;
}

bool MVXCustomMediaEditor::isMediaNameTaken(const QString &name) const
{
    const std::shared_ptr<MVXPrinterModel> model = printerModel();
    // Without a model the installed list is all there is to compare with.
    if (!model)
        return installedMediaWithName(name) != nullptr;
    // The custom package is the model's, shared by all its printers, and it
    // keeps media by name: any media of the model, switched off or for
    // another ink set, would be replaced by a new one of its name.
    QList<std::shared_ptr<MVXPrintMedia>> media = model->mediaTypes();
    media += model->specialMediaTypes();
    // An exact comparison with case: "Matte" and "matte" are two names. Empty entries in the list
    // are passed over.
    return std::any_of(media.cbegin(), media.cend(), [&name](const std::shared_ptr<MVXPrintMedia> &one) {
        return one && (one->mediaName() == name || one->mediaType() == name);
    });
}

std::optional<QString> MVXCustomMediaEditor::uniqueMediaName()
{
    if (!_inputs.namePrompt || !_baseMedia)
        return std::nullopt;
    QString proposal = tr("Custom ") + _baseMedia->mediaName();
    QString message = tr("Please enter a title for the new print media");
    // Ends with a free name or a cancel. The last answer becomes the next proposal, so the user
    // can amend it instead of typing it again.
    for (;;) {
        const std::optional<QString> answer = _inputs.namePrompt(message, proposal);
        if (!answer)
            return std::nullopt;
        proposal = *answer;
        // A media needs a name to be listed and chosen by.
        if (proposal.trimmed().isEmpty()) {
            message = tr("Please enter a title for the new print media");
            continue;
        }
        // The name is tested and returned as typed; trimming serves the test for emptiness only,
        // so spaces around a name are kept.
        if (!isMediaNameTaken(proposal))
            return proposal;
        message = tr("A print media with this title already exists. Please enter a new title for the new media");
    }
}

void MVXCustomMediaEditor::saveCustomMedia()
{
    const std::shared_ptr<MVXPrinter> printer = _inputs.printer();
    const std::shared_ptr<MVXPrinterModel> model = printerModel();
    if (!printer || !model)
        return;
    if (!_baseMedia) {
        showAlertMessage(tr("Please choose an existing print media as base first!"));
        return;
    }
    // One filled row is enough; the others are passed to the package empty.
    if (std::all_of(_qualities.begin(), _qualities.end(), [](const auto &row) { return row->url().isEmpty(); })) {
        showAlertMessage(tr("Please please provide at least one ICC profile!"));
        return;
    }
    std::shared_ptr<MVXPrintMedia> target;
    if (_editingMedia) {
        // A copy: the listed media stays as it is should the write fail.
        target = _editingMedia->copyWithNameIsCustom(_editingMedia->mediaName(), true);
    } else {
        // Asked for after the checks above, so nobody types a name for a definition that is then
        // turned down.
        const std::optional<QString> name = uniqueMediaName();
        if (!name)
            return;
        target = _baseMedia->copyWithNameIsCustom(*name, true);
    }
    // After the copy, so that the editor's values replace those copied from the source media.
    _customValues.writeInto(*target);
    target->setBaseMediaName(_baseMedia->mediaType());

    auto package = MVXMediaPackage::customPackageForPrinter(*printer, *model);
    // A package that cannot be had is turned into the same result as a failed write, so one branch
    // below reports both.
    const platform::Result<void> written =
        package ? package.value().writeCustomMedia(*target, printer->inkSetName(model.get()),
                                                   _qualities[Draft]->url(), _qualities[Normal]->url(),
                                                   _qualities[High]->url())
                : platform::Result<void>(package.error());
    if (!written) {
        // The editor keeps everything for another try.
        showAlertMessage(tr("The print media could not be saved: %1").arg(written.error().description));
        return;
    }
    // Before the signal, so whoever receives mediaSaved() finds the editor ready for a new
    // definition.
    resetCustomSettings();
    emit mediaSaved();
}

void MVXCustomMediaEditor::advancedCustomSettings()
{
    const std::shared_ptr<MVXPrinterModel> model = printerModel();
    // The model's class decides which sheet opens. A null model fails both casts and ends in the
    // plain return, as does a model of another maker.
    if (dynamic_cast<const MVXPrinterModelEpson *>(model.get())) {
        _advancedSettingsController = std::make_unique<MVXMediaManagerAdvancedSettingsWindowController>(model);
        _customValues.toSheet(*_advancedSettingsController);
    } else if (dynamic_cast<const MVXPrinterModelCanon *>(model.get())) {
        auto canon = std::make_unique<MVXCanonMediaAdvancedSettingsWindowController>(model);
        // Filled through the Canon type, before the move into the base pointer: the overload is
        // picked by static type, and the base type would leave out the Canon values.
        _customValues.toSheet(*canon);
        _advancedSettingsController = std::move(canon);
    } else {
        return;
    }
    _advancedSettingsController->beginSheet(window(), [this](int returnCode) {
        // Not from inside the sheet's own signal.
        QMetaObject::invokeMethod(this, [this, returnCode] { advancedSettingsFinished(returnCode); },
                                  Qt::QueuedConnection);
    });
}

void MVXCustomMediaEditor::advancedSettingsFinished(int returnCode)
{
    // resetCustomSettings() may have dropped the controller between the queueing and this call.
    if (!_advancedSettingsController)
        return;
    if (returnCode == MVXMediaManagerAdvancedSettingsWindowController::SavedReturnCode) {
        // The Canon sheet derives from the general one, so it has to be asked for first; the other
        // overload would accept it too and miss the page drying time, cutting adjustment and roll
        // paper margin.
        if (auto *canon = qobject_cast<MVXCanonMediaAdvancedSettingsWindowController *>(_advancedSettingsController.get()))
            _customValues.fromSheet(*canon);
        else
            _customValues.fromSheet(*_advancedSettingsController);
    }
    _advancedSettingsController.reset();
}

void MVXCustomMediaEditor::showAlertMessage(const QString &message)
{
    platform::AlertPresenter::beginSheetModal({message, {}, {tr("OK")}, -1, platform::Alert::Kind::Warning},
                                              window(), [](int) {});
}
