#pragma once

#include "shell/about/MVXMouseEventView.h"

#include <QRect>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace platform {
class UserDefaults;
}

// MVXPreferencesProductWebSite: the address the About window's web link opens.
inline const QString MVXPreferencesProductWebSite = QStringLiteral("MVXPreferencesProductWebSite");

// The About window: the version and build, and on request the
// acknowledgements (the libraries Folvio links, with their licences) or
// Folvio's licence. A frameless window with a translucent background, so
// that only its drawn panel shows, modal to the whole application while
// shown; it is shown, never run in an event loop of its own. A click
// anywhere on it that no control takes closes it, which ends the modality;
// so do its Close button, Escape and the desktop's Close key.
// A text opens by growing the window 115 pixels up and 115 down; the two
// frames are taken when the window is first shown. Each showing uses a new
// window; whoever shows it lets it go once closed() is emitted. GUI thread only.
class MVXAboutWindowController final : public QWidget, private MVXMouseEventDelegate
{
    Q_OBJECT

public:
    struct Environment
    {
        // Where the web site's address is read (the default is registered there); must outlive the window.
        platform::UserDefaults &defaults;
        // Opens an address in the user's web browser; the desktop's unless set.
        std::function<void(const QUrl &)> openUrl;
    };

    enum ViewMode { NoText = 0, AcknowledgementsShown = 1, LicenseShown = 2 };

    // How much taller the window is with a text open; it grows by half of it upwards.
    static constexpr int kOpenGrowth = 230;
    // The least distance of an open window's bottom from the screen's available bottom.
    static constexpr int kScreenMargin = 10;

    explicit MVXAboutWindowController(Environment environment, QWidget *parent = nullptr);

    // Registers the web site's default address in `defaults` (the window does so when made).
    static void registerDefaults(platform::UserDefaults &defaults);
    ~MVXAboutWindowController() override;

    // Centres the window on its screen and shows it in front, modal to the application.
    void showWindow();

    void toggleAcknowledgements();
    void toggleLicense();
    // Opens the product's web site (MVXPreferencesProductWebSite).
    void openBrowserURL();

    // The frame with a text open for the frame `start` with none on a screen
    // whose available area is `available`: 115 pixels higher and 230 taller,
    // lifted to end 10 pixels above the available bottom when it would pass it.
    static QRect openFrameForStartFrame(const QRect &start, const QRect &available);

    ViewMode viewMode() const { return _viewMode; }
    // Empty until the window is first shown.
    QRect startFrame() const { return _startFrame; }
    QRect openFrame() const { return _openFrame; }

    MVXMouseEventView *containerView() const { return _containerView; }
    QWidget *creditView() const { return _creditView; }
    QTextBrowser *acknowledgementsView() const { return _acknowledgementsView; }
    QPlainTextEdit *licenseView() const { return _licenseView; }
    QPushButton *acknowledgementsButton() const { return _acknowledgementsButton; }
    QPushButton *licenseButton() const { return _licenseButton; }
    QPushButton *webSiteButton() const { return _webSiteButton; }
    QPushButton *closeButton() const { return _closeButton; }
    QLabel *versionView() const { return _versionView; }

signals:
    // After the window has closed.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void mouseDown(QMouseEvent &event) override;
    // Shows `mode`'s text (NoText: none, keeping the texts' hidden states) and sets the titles and frame.
    void setViewMode(ViewMode mode);

    Environment _environment;
    MVXMouseEventView *_containerView;
    QWidget *_creditView;
    QTextBrowser *_acknowledgementsView;
    QPlainTextEdit *_licenseView;
    QPushButton *_acknowledgementsButton;
    QPushButton *_licenseButton;
    QPushButton *_webSiteButton;
    QPushButton *_closeButton;
    QLabel *_versionView;
    QRect _startFrame;
    QRect _openFrame;
    ViewMode _viewMode = NoText;
};
