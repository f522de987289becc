/*
 * Builds the controls of the general preferences and ties each to its stored value. A choice by
 * the user is written straight to the defaults or, for the unit, to MVXMeasurementUtils; there is
 * no apply step. The Lightroom controls also work the other way: when one of their keys changes in
 * the defaults, showLightroomSettings reads all of them again and shows or hides rows to suit the
 * file format. That reading blocks the controls' signals, so showing a value does not store it
 * again.
 */
#include "MVXGeneralPreferencesPane.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "media/downloads/MVXPreferencesUtils.h"
#include "printing/colour/MVXColorUtils.h"
#include "shell/preferences/MVXFolderPanel.h"
#include "window/lightroom/MVXLightroomExportSettings.h"

#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The JPEG quality is stored from 0 to 1 and shown in percent.
constexpr int kQualitySteps = 100;

} // namespace

// The flags stand in the order quality, colour space, bits, compression, and true means hidden.
// JPEG, for example, keeps the quality and colour space rows and hides the other two.
std::optional<MVXGeneralPreferencesPane::LightroomHidden>
MVXGeneralPreferencesPane::lightroomHiddenForFileFormat(int fileFormat)
{
    switch (fileFormat) {
    case 0: // the source file as it is: nothing to choose
        return LightroomHidden{true, true, true, true};
    case 1: // JPEG
        return LightroomHidden{false, false, true, true};
    case 2: // TIFF
        return LightroomHidden{true, false, false, false};
    case 3: // PSD
        return LightroomHidden{true, false, false, true};
    default:
        return std::nullopt;
    }
}

MVXGeneralPreferencesPane::MVXGeneralPreferencesPane(platform::UserDefaults &defaults, MVXFolderPanel &folderPanel,
                                                     const QString &downloadFolder, QWidget *parent)
    : QWidget(parent), _defaults(defaults), _folderPanel(folderPanel)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    _rgbPopupButton = profilePopUp(QStringLiteral("RGB"), MVXPreferencesDefaultRGBProfile);
    _grayPopupButton = profilePopUp(QStringLiteral("Gray"), MVXPreferencesDefaultGrayProfile);
    form->addRow(tr("Default RGB profile:"), _rgbPopupButton);
    form->addRow(tr("Default Gray profile:"), _grayPopupButton);

    _measurementPopUp = new QComboBox(this);
    _measurementPopUp->addItem(tr("Inches"), MVXMeasurementUtils::Inches);
    _measurementPopUp->addItem(tr("Centimeters"), MVXMeasurementUtils::Centimeters);
    _measurementPopUp->setCurrentIndex(
        _measurementPopUp->findData(MVXMeasurementUtils::instance()->measurementToUse()));
    // QComboBox emits activated only for a choice by the user, so selecting the current unit from
    // code does not write it back.
    connect(_measurementPopUp, &QComboBox::activated, this, [this](int index) {
        MVXMeasurementUtils::instance()->setMeasurementToUse(_measurementPopUp->itemData(index).toInt());
    });
    form->addRow(tr("Units:"), _measurementPopUp);

    _downloadPathControl = new QLabel(this);
    // Plain text keeps a folder name that contains markup characters from being rendered as rich
    // text.
    _downloadPathControl->setTextFormat(Qt::PlainText);
    _downloadPathControl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _chooseDownloadFolder = new QPushButton(tr("Choose…"), this);
    connect(_chooseDownloadFolder, &QPushButton::clicked, this, &MVXGeneralPreferencesPane::chooseDownloadFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(_downloadPathControl, 1);
    folderRow->addWidget(_chooseDownloadFolder);
    form->addRow(tr("Downloaded images:"), folderRow);
    // Set directly rather than through setDownloadPath, which would store the initial folder as if
    // the user had chosen it.
    _downloadPath = downloadFolder;
    _downloadPathControl->setText(downloadFolder);

    auto *lightroom = new QGroupBox(tr("Lightroom export"), this);
    _lightroomForm = new QFormLayout(lightroom);
    _lrFileFormat = settingPopUp({tr("Source file"), tr("JPEG"), tr("TIFF"), tr("PSD")}, {0, 1, 2, 3},
                                 MVXPreferencesLightroomFileFormat);
    _lrJpgQuality = new QSlider(Qt::Horizontal, this);
    _lrJpgQuality->setRange(0, kQualitySteps);
    // Slider position 85 is stored as 0.85. Unlike activated, valueChanged also fires when code
    // moves the slider, so showLightroomSettings has to block it.
    connect(_lrJpgQuality, &QSlider::valueChanged, this, [this](int value) {
        _defaults.setValue(MVXPreferencesLightroomJpgQuality, double(value) / kQualitySteps);
    });
    _lrColorProfile = settingPopUp({tr("sRGB"), tr("Adobe RGB"), tr("ProPhoto RGB")}, {0, 1, 2},
                                   MVXPreferencesLightroomColorProfile);
    _lrBits = settingPopUp({tr("8 bits"), tr("16 bits")}, {8, 16}, MVXPreferencesLightroomBits);
    _lrCompression = settingPopUp({tr("None"), tr("ZIP"), tr("LZW")}, {0, 1, 2}, MVXPreferencesLightroomCompression);
    _lightroomForm->addRow(tr("File format:"), _lrFileFormat);
    _lightroomForm->addRow(tr("JPEG quality:"), _lrJpgQuality);
    _lightroomForm->addRow(tr("Colour space:"), _lrColorProfile);
    _lightroomForm->addRow(tr("Bits per channel:"), _lrBits);
    _lightroomForm->addRow(tr("Compression:"), _lrCompression);
    layout->addWidget(lightroom);
    layout->addStretch();

    // The settings pop-ups are filled but not yet set to their stored values; this first call does
    // that and sets the row visibility.
    showLightroomSettings();
    // A newly chosen file format changes the visible rows only by this route: the pop-up writes
    // the setting, and the signal leads back to showLightroomSettings.
    connect(&_defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        static const QStringList lightroomKeys = {MVXPreferencesLightroomFileFormat, MVXPreferencesLightroomJpgQuality,
                                                  MVXPreferencesLightroomColorProfile, MVXPreferencesLightroomBits,
                                                  MVXPreferencesLightroomCompression};
        if (lightroomKeys.contains(key))
            showLightroomSettings();
    });
}

QComboBox *MVXGeneralPreferencesPane::profilePopUp(const QString &colorModel, const QString &key)
{
    auto *popUp = new QComboBox(this);
    // A stored profile counts only while it is installed: else "Always Ask" is marked.
    const auto stored = MVXColorUtils::searchProfilesForPath(MVXColorUtils::installedProfilesForColorModel(colorModel),
                                                             _defaults.stringValue(key));
    const QString selected = stored ? MVXColorUtils::pathForProfile(*stored) : QString();
    for (const MVXColorUtils::ProfileMenuItem &item :
         MVXColorUtils::profileMenuForColorModel(colorModel, selected, tr("Always Ask"))) {
        if (item.isSeparator) {
            // A separator takes up an index of its own, so count() - 1 below is still the entry
            // just added.
            popUp->insertSeparator(popUp->count());
            continue;
        }
        popUp->addItem(item.title, item.url);
        if (item.checked)
            popUp->setCurrentIndex(popUp->count() - 1);
    }
    popUp->setEnabled(popUp->count() > 0);
    // The key is captured by value because the connection outlives this call. An entry without a
    // valid URL removes the key instead of storing an empty path.
    connect(popUp, &QComboBox::activated, this, [this, popUp, key](int index) {
        const QUrl profile = popUp->itemData(index).toUrl();
        if (profile.isValid())
            _defaults.setValue(key, profile.toLocalFile());
        else
            _defaults.remove(key);
    });
    return popUp;
}

// Both lists must have the same length, since they are read in step. The value is stored, not the
// index: "16 bits" stores 16 although it is item 1. No stored value is selected here.
QComboBox *MVXGeneralPreferencesPane::settingPopUp(const QStringList &titles, const QList<int> &values,
                                                   const QString &key)
{
    auto *popUp = new QComboBox(this);
    for (qsizetype at = 0; at < titles.size(); ++at)
        popUp->addItem(titles.at(at), values.at(at));
    connect(popUp, &QComboBox::activated, this,
            [this, popUp, key](int index) { _defaults.setValue(key, popUp->itemData(index)); });
    return popUp;
}

void MVXGeneralPreferencesPane::showLightroomSettings()
{
    const auto show = [this](QComboBox *popUp, const QString &key) {
        const QSignalBlocker blocker(popUp);
        // A stored value that is not in the menu gives index -1 and leaves the pop-up blank, so a
        // bit depth of 12 is not shown as one of the choices.
        popUp->setCurrentIndex(popUp->findData(_defaults.intValue(key)));
    };
    show(_lrFileFormat, MVXPreferencesLightroomFileFormat);
    show(_lrColorProfile, MVXPreferencesLightroomColorProfile);
    show(_lrBits, MVXPreferencesLightroomBits);
    show(_lrCompression, MVXPreferencesLightroomCompression);
    {
        // Without the blocker, merely showing a quality would overwrite it with its rounded form:
        // 0.854 shows as 85 and would be stored as 0.85.
        const QSignalBlocker blocker(_lrJpgQuality);
        // Rounding matters because 0.29 * 100 falls just below 29 in floating point and would be
        // cut to 28. The slider limits values outside its range, so 1.5 shows as 100.
        _lrJpgQuality->setValue(qRound(_defaults.doubleValue(MVXPreferencesLightroomJpgQuality) * kQualitySteps));
    }
    // An unknown format (the settings file can be edited by hand) changes nothing.
    const std::optional<LightroomHidden> hidden =
        lightroomHiddenForFileFormat(_defaults.intValue(MVXPreferencesLightroomFileFormat));
    // The rows keep the visibility of the last known format, or all stay visible if there has been
    // none; the values above have been refreshed already.
    if (!hidden)
        return;
    _lightroomHidden = *hidden;
    // Hiding the whole row takes its label away too, which hiding the control alone would not
    // promise.
    _lightroomForm->setRowVisible(_lrJpgQuality, !hidden->jpgQuality);
    _lightroomForm->setRowVisible(_lrColorProfile, !hidden->colorProfile);
    _lightroomForm->setRowVisible(_lrBits, !hidden->bits);
    _lightroomForm->setRowVisible(_lrCompression, !hidden->compression);
}

// Keeps the member, the label and the stored setting in step; the member is also where the next
// folder panel opens.
void MVXGeneralPreferencesPane::setDownloadPath(const QString &folder)
{
    _downloadPath = folder;
    _downloadPathControl->setText(folder);
    _defaults.setValue(MVXPreferencesFolvioICDownloadPath, folder);
}

void MVXGeneralPreferencesPane::chooseDownloadFolder()
{
    // The pane may be destroyed while the panel is open, so the callback holds a QPointer, which
    // turns null then. An empty answer means cancelled and leaves the current folder alone.
    _folderPanel.chooseFolder(window(), _downloadPath, [pane = QPointer(this)](const QString &folder) {
        if (pane && !folder.isEmpty())
            pane->setDownloadPath(folder);
    });
}
