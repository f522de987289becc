#pragma once

#include <QWidget>

#include <optional>

class MVXFolderPanel;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace platform {
class UserDefaults;
}

// The "General" pane of the preferences: the default profiles of RGB and
// Gray images without one of their own (or "Always Ask"), the unit, the
// folder for downloaded images and the export options that the Lightroom
// bridge orders. Every change is stored at once. GUI thread only.
class MVXGeneralPreferencesPane final : public QWidget
{
    Q_OBJECT

public:
    // Which Lightroom export controls a file format hides.
    struct LightroomHidden
    {
        bool jpgQuality = false;
        bool colorProfile = false;
        bool bits = false;
        bool compression = false;
        bool operator==(const LightroomHidden &) const = default;
    };
    // For file formats 0 (source file), 1 (JPEG), 2 (TIFF) and 3 (PSD); none for others.
    static std::optional<LightroomHidden> lightroomHiddenForFileFormat(int fileFormat);

    // `defaults` and `folderPanel` must outlive the pane. `downloadFolder`
    // is the folder shown first.
    MVXGeneralPreferencesPane(platform::UserDefaults &defaults, MVXFolderPanel &folderPanel,
                              const QString &downloadFolder, QWidget *parent = nullptr);

    QString downloadFolder() const { return _downloadPath; }
    LightroomHidden lightroomHidden() const { return _lightroomHidden; }

    QComboBox *rgbPopupButton() const { return _rgbPopupButton; }
    QComboBox *grayPopupButton() const { return _grayPopupButton; }
    QComboBox *measurementPopUp() const { return _measurementPopUp; }
    QLabel *downloadPathControl() const { return _downloadPathControl; }
    QPushButton *chooseDownloadFolderButton() const { return _chooseDownloadFolder; }
    QComboBox *lightroomFileFormatPopUp() const { return _lrFileFormat; }
    QSlider *lightroomJpgQualitySlider() const { return _lrJpgQuality; }
    QComboBox *lightroomColorProfilePopUp() const { return _lrColorProfile; }
    QComboBox *lightroomBitsPopUp() const { return _lrBits; }
    QComboBox *lightroomCompressionPopUp() const { return _lrCompression; }

private:
    QComboBox *profilePopUp(const QString &colorModel, const QString &key);
    // A menu of `titles` bound to the integer setting `key` (item i stores `values[i]`).
    QComboBox *settingPopUp(const QStringList &titles, const QList<int> &values, const QString &key);
    void setDownloadPath(const QString &folder);
    void chooseDownloadFolder();
    // Reads every Lightroom setting into its control and applies the file format's visibility.
    void showLightroomSettings();

    platform::UserDefaults &_defaults;
    MVXFolderPanel &_folderPanel;
    QString _downloadPath;
    LightroomHidden _lightroomHidden;
    QFormLayout *_lightroomForm;
    QComboBox *_rgbPopupButton;
    QComboBox *_grayPopupButton;
    QComboBox *_measurementPopUp;
    QLabel *_downloadPathControl;
    QPushButton *_chooseDownloadFolder;
    QComboBox *_lrFileFormat;
    QSlider *_lrJpgQuality;
    QComboBox *_lrColorProfile;
    QComboBox *_lrBits;
    QComboBox *_lrCompression;
};
