#pragma once

#include "editing/MVXCommand.h"
#include "layout/templates/MVXLayoutManager.h"
#include "media/window/MVXCustomMediaValues.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CustomQualityUI;
class MVXManagePrinting;
class MVXMediaListPane;
class MVXMediaManagerAdvancedSettingsWindowController;
class MVXPrintMedia;
class MVXPrinter;
class MVXPrinterModel;
class QMenu;
class QPushButton;
class QToolButton;

// The media manager's custom-media editor: a copy of one of the printer's
// media (the base media) under a new name with its own ICC profiles for up
// to three qualities and its own advanced settings (a sheet of the printer's
// maker), written into the printer's custom media package. A custom media
// of the installed list opens here to be changed in place.
//
// It edits for the printer its inputs name at the time and offers the media
// of the window's installed list as bases. Its Advanced Settings… and Save
// buttons are the window's, showing the window's commands
// (CustomMediaAdvancedSettings, SaveCustomMedia), which the window runs on
// it. Messages are alert sheets on its window. GUI thread only.
class MVXCustomMediaEditor final : public QWidget
{
    Q_OBJECT

public:
    // The profile rows.
    enum Quality { Draft = 0, Normal = 1, High = 2 };

    // Asks the user for the name of a new custom media (see MVXLayoutManager).
    using NamePrompt = MVXLayoutManager::NamePrompt;
    // Asks the user for an ICC profile file, modal to `window`; `chosen` gets
    // its path, or an empty string when the user cancelled.
    using ProfileChooser = std::function<void(QWidget *window, std::function<void(const QString &path)> chosen)>;

    struct Inputs
    {
        // Outlive the editor.
        MVXManagePrinting &manager;
        MVXMediaListPane &installed;
        // A button of the window showing its action for `command`, made a child of `parent`.
        std::function<QToolButton *(MVXCommand command, QWidget *parent)> commandButton;
        // The printer the media is for; nullptr: none.
        std::function<std::shared_ptr<MVXPrinter>()> printer;
        // nullopt: the user cancelled (or cannot be asked).
        NamePrompt namePrompt;
        ProfileChooser chooseProfile;
    };

    explicit MVXCustomMediaEditor(Inputs inputs, QWidget *parent = nullptr);
    ~MVXCustomMediaEditor() override;

    // An ICC profile from a file dialog modal to `window`.
    static void chooseProfileWithFileDialog(QWidget *window, std::function<void(const QString &path)> chosen);

    // Back to a new definition: no base media, no profiles, the default
    // advanced settings.
    void resetCustomSettings();
    const std::shared_ptr<MVXPrintMedia> &baseMedia() const { return _baseMedia; }
    // The base media chosen from the menu: its advanced settings are taken,
    // the profile rows follow its qualities.
    void selectBaseMedia(const std::shared_ptr<MVXPrintMedia> &media);
    // The base-media menu anew: the placeholder of the chosen base media,
    // then one submenu per maker with the printer's media that are not
    // custom, by group, and the printer's special media.
    void fillBaseMediaMenu(QMenu &menu);
    // Opens the custom media `media` of the installed list (mediaOpened() follows).
    void editCustomMedia(const std::shared_ptr<MVXPrintMedia> &media);
    const std::shared_ptr<MVXPrintMedia> &editingMedia() const { return _editingMedia; }
    // The first media of the installed list, else of the printer's special
    // media, whose name or media type is `name`; nullptr when none is.
    std::shared_ptr<MVXPrintMedia> installedMediaWithName(const QString &name) const;
    // Checks the definition, writes it into the printer's custom package and
    // starts afresh (mediaSaved() follows); a failed write keeps the editor as it was.
    void saveCustomMedia();
    // Opens the advanced-settings sheet of the printer's maker.
    void advancedCustomSettings();

    const MVXCustomMediaValues &customValues() const { return _customValues; }
    CustomQualityUI &qualityUI(Quality quality) const { return *_qualities.at(quality); }
    MVXMediaManagerAdvancedSettingsWindowController *advancedSettingsController() const
    {
        return _advancedSettingsController.get();
    }
    QPushButton *basePaperButton() const { return _basePaperButton; }
    QMenu *basePaperMenu() const { return _basePaperMenu; }
    QToolButton *advancedSettingsButton() const { return _advancedSettingsButton; }
    QToolButton *saveCustomMediaButton() const { return _saveCustomMediaButton; }

signals:
    // The base media changed (the window's commands follow it).
    void baseMediaChanged();
    // A custom media was opened: the editor wants to be shown.
    void mediaOpened();
    // A media was written into the printer's custom package.
    void mediaSaved();

private:
    std::shared_ptr<MVXPrinterModel> printerModel() const;
    void setBaseMedia(std::shared_ptr<MVXPrintMedia> media);
    // A row is enabled when the base media has the quality ("Draft",
    // "Normal", "High"); a disabled row loses its profile.
    void updateCustomProfileButtonStates();
    // Clears the row's profile, or asks for one when it has none.
    void chooseICCProfile(Quality quality);
    // Takes `path` as the row's profile when it is a usable RGB printer
    // profile; otherwise says why not and keeps the row as it was.
    bool setCustomProfile(Quality quality, const QString &path);
    // Whether a media of the printer's model, switched off or on, for any
    // ink set, or a special media, has `name` as its name or type.
    bool isMediaNameTaken(const QString &name) const;
    // A name for the new media that no media of the printer's model has,
    // asked from the user; nullopt when they cancel.
    std::optional<QString> uniqueMediaName();
    void advancedSettingsFinished(int returnCode);
    void showAlertMessage(const QString &message);

    Inputs _inputs;
    std::shared_ptr<MVXPrintMedia> _editingMedia;
    std::shared_ptr<MVXPrintMedia> _baseMedia;
    MVXCustomMediaValues _customValues;
    std::array<std::unique_ptr<CustomQualityUI>, 3> _qualities;
    std::unique_ptr<MVXMediaManagerAdvancedSettingsWindowController> _advancedSettingsController;
    QPushButton *_basePaperButton = nullptr;
    QMenu *_basePaperMenu = nullptr;
    QToolButton *_advancedSettingsButton = nullptr;
    QToolButton *_saveCustomMediaButton = nullptr;
};
