/*
 * Builds and runs a frameless about window that shows the credits and, on request, one of two long
 * texts below them. The buttons switch the view mode, and setViewMode() brings the visible text,
 * the button labels and the window's frame into line with it. The small and the open frame are
 * taken at the first showEvent(); until then a mode change leaves the geometry alone. The texts
 * are read once, in the constructor, and stay loaded while the window exists.
 */
#include "MVXAboutWindowController.h"

#include "MVXBuildInfo.h"

#include "widgets/desktop/MVXCloseShortcut.h"

#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kWindowWidth = 460;
constexpr int kMargin = 24;
constexpr qreal kCornerRadius = 14.0;
const QColor kPanelTop(0x3b, 0x46, 0x55);
const QColor kPanelBottom(0x1e, 0x24, 0x2c);

QString resourceText(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty text, not an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QLabel *panelLabel(const QString &text, int pointSizeDelta, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a translated string from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + pointSizeDelta);
    font.setBold(bold);
    label->setFont(font);
    // The panel behind the labels is painted dark whatever the desktop's palette, so the text
    // colour is fixed to white.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

// Resources of a static library are registered by name, outside any namespace.
static void initShellResources()
{
    // Without this call the linker may leave the library's resource registration out, and paths
    // under :/shell would not open.
    Q_INIT_RESOURCE(shell);
}

MVXAboutWindowController::MVXAboutWindowController(Environment environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), _environment(std::move(environment))
{
    // Has to come before the two resourceText() calls further down, which read from these
    // resources.
    initShellResources();
    registerDefaults(_environment.defaults);
    // openBrowserURL() calls the function without checking it, so an empty one is replaced here.
    if (!_environment.openUrl)
        _environment.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    // Lets the corners outside the rounded panel of paintEvent() show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt applies a modality only when a window is shown, so it is set before the first show().
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("About Folvio"));

    _containerView = new MVXMouseEventView(this);
    _containerView->setMouseDelegateWindow(this);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins({});
    // Keeps the layout from imposing a minimum size on the window, so that setViewMode() can go
    // back to the small frame while a text is still visible in the layout. The content layout does
    // the same for the container.
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    windowLayout->addWidget(_containerView);

    _creditView = new QWidget(_containerView);
    // With a fixed height the credits do not stretch when the window grows; the added room goes to
    // the text.
    _creditView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *credits = new QVBoxLayout(_creditView);
    credits->setContentsMargins({});
    credits->addWidget(panelLabel(QStringLiteral("Folvio"), 14, true, _creditView));
    credits->addWidget(panelLabel(tr("Photographs laid out on pages, printed on photo printers"), 0, false, _creditView));
    _versionView = panelLabel(tr("Version %1 Build %2")
                                  .arg(QString::fromLatin1(MVXShortVersionString), QString::fromLatin1(MVXBuildVersionString)),
                              -1, false, _creditView);
    credits->addWidget(_versionView);
    credits->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    _acknowledgementsButton = new QPushButton(_creditView);
    _licenseButton = new QPushButton(_creditView);
    _webSiteButton = new QPushButton(tr("Web Site"), _creditView);
    // The window has no frame of the window system, and so no close button of its own.
    _closeButton = new QPushButton(tr("Close"), _creditView);
    for (QPushButton *button : {_acknowledgementsButton, _licenseButton, _webSiteButton, _closeButton})
        buttons->addWidget(button);
    credits->addLayout(buttons);
    connect(_acknowledgementsButton, &QPushButton::clicked, this, &MVXAboutWindowController::toggleAcknowledgements);
    connect(_licenseButton, &QPushButton::clicked, this, &MVXAboutWindowController::toggleLicense);
    connect(_webSiteButton, &QPushButton::clicked, this, &MVXAboutWindowController::openBrowserURL);
    connect(_closeButton, &QPushButton::clicked, this, &QWidget::close);
    MVXCloseShortcut::add(*this, MVXCloseShortcut::Escape::Closes);

    _acknowledgementsView = new QTextBrowser(_containerView);
    _acknowledgementsView->setHtml(resourceText(QStringLiteral(":/shell/Acknowledgements.html")));
    _licenseView = new QPlainTextEdit(_containerView);
    _licenseView->setReadOnly(true);
    _licenseView->setPlainText(resourceText(QStringLiteral(":/shell/License_Folvio.txt")));

    auto *content = new QVBoxLayout(_containerView);
    content->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    content->setSizeConstraint(QLayout::SetNoConstraint);
    content->addWidget(_creditView);
    for (QWidget *text : {static_cast<QWidget *>(_acknowledgementsView), static_cast<QWidget *>(_licenseView)}) {
        // A text takes the room the open frame adds and none at the start frame.
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        text->hide();
        content->addWidget(text, 1);
    }
    // Gives the two toggle buttons their first labels, which is why it comes before the size hint
    // is read. No frame has been taken yet, so the geometry is not touched.
    setViewMode(NoText);
    // Hidden widgets take no part in a layout's size hint, so the window starts just high enough
    // for the credits and margins.
    resize(kWindowWidth, content->sizeHint().height());
}

void MVXAboutWindowController::registerDefaults(platform::UserDefaults &defaults)
{
    defaults.registerDefaults({{MVXPreferencesProductWebSite, QStringLiteral("https://folvio.org/")}});
}

MVXAboutWindowController::~MVXAboutWindowController() = default;

void MVXAboutWindowController::showWindow()
{
    const QRect available = screen()->availableGeometry();
    // rect() starts at the origin, so its centre is the offset from the window's corner to its
    // middle. For a width of 460 that is 229; on a screen whose centre is at x = 959 the window
    // goes to x = 730.
    move(available.center() - rect().center());
    show();
    raise();
    activateWindow();
}

// Grows the start frame by half of kOpenGrowth above and half below, keeping its width. If the
// lower edge would then pass the screen margin, the whole frame slides up with its height
// unchanged.
QRect MVXAboutWindowController::openFrameForStartFrame(const QRect &start, const QRect &available)
{
    QRect open = start.adjusted(0, -kOpenGrowth / 2, 0, kOpenGrowth / 2);
    if (open.bottom() > available.bottom() - kScreenMargin)
        open.moveBottom(available.bottom() - kScreenMargin);
    return open;
}

void MVXAboutWindowController::toggleAcknowledgements()
{
    // The button of the open text closes it; the button of the other text switches straight over,
    // and the window keeps its open frame.
    setViewMode(_viewMode == AcknowledgementsShown ? NoText : AcknowledgementsShown);
}

void MVXAboutWindowController::toggleLicense()
{
    setViewMode(_viewMode == LicenseShown ? NoText : LicenseShown);
}

void MVXAboutWindowController::setViewMode(ViewMode mode)
{
    // Closing a text only shrinks the window: the texts stay as they were.
    if (mode != NoText) {
        _acknowledgementsView->setVisible(mode == AcknowledgementsShown);
        _licenseView->setVisible(mode == LicenseShown);
    }
    _acknowledgementsButton->setText(mode == AcknowledgementsShown ? tr("Hide Acknowledgements")
                                                                   : tr("Acknowledgements"));
    _licenseButton->setText(mode == LicenseShown ? tr("Hide License") : tr("License"));
    // The start frame is null until the first showEvent(), so the constructor's call gets past
    // here without moving anything.
    if (!_startFrame.isNull())
        setGeometry(mode == NoText ? _startFrame : _openFrame);
    // This field, not the visibility of the texts, tells whether one is open: after closing, the
    // last text still counts as visible in the small frame.
    _viewMode = mode;
}

void MVXAboutWindowController::openBrowserURL()
{
    // The address is read at each click, so a changed setting takes effect without building the
    // window anew.
    _environment.openUrl(QUrl(_environment.defaults.stringValue(MVXPreferencesProductWebSite)));
}

void MVXAboutWindowController::mouseDown(QMouseEvent &)
{
    _containerView->setMouseDelegateWindow(nullptr);
    close();
}

void MVXAboutWindowController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Taken on the first show only, when showWindow() has already placed the window. Later shows
    // keep the same pair of frames.
    if (_startFrame.isNull()) {
        _startFrame = geometry();
        _openFrame = openFrameForStartFrame(_startFrame, screen()->availableGeometry());
    }
}

void MVXAboutWindowController::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The Close button and mouseDown() both go through close(), so the signal is emitted from this
    // one place.
    emit closed();
}

void MVXAboutWindowController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the current height, so both end colours show in the small frame as in the
    // open one.
    QLinearGradient panel(0, 0, 0, height());
    panel.setColorAt(0, kPanelTop);
    panel.setColorAt(1, kPanelBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panel);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
