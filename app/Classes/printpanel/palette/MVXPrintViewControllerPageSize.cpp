/*
 * Handles the page-size pop-up and the custom width and height fields. A typed length passes from
 * commitCustomField to the settings, which accept it or return a message to show under the fields;
 * an accepted size comes back through showCustomFields as rounded text. The height row and the
 * message change the height of the container, so showing or hiding either is followed by an update
 * of the palette layout.
 */
#include "MVXPrintViewController.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "printpanel/palette/MVXPopUpRows.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "views/MVXUnitLabels.h"

#include "platform/NotificationCenter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A custom field's number as the user reads it: the locale's digits, at most two decimals.
QString customFieldText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const double hundredths = std::round(value * 100.0);
    // Picks the fewest decimals that show the rounded value: 210 gives 21000 hundredths and no
    // decimals, 21.5 gives 2150 and one, 210.456 gives 21046 and two, shown as 210.46 with a point
    // as the decimal sign.
    const int decimals = std::fmod(hundredths, 100.0) == 0 ? 0 : (std::fmod(hundredths, 10.0) == 0 ? 1 : 2);
    return QLocale().toString(hundredths / 100.0, 'f', decimals);
}

// One labelled custom field with its unit label (tagged `unitTag`), in a row of its own.
QWidget *customFieldRow(const QString &title, QLineEdit *field, int unitTag, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, row));
    layout->addWidget(field, 1);
    auto *unit = new QLabel(row);
    unit->setProperty("tag", unitTag);
    layout->addWidget(unit);
    return row;
}

} // namespace

QWidget *MVXPrintViewController::buildCustomSizeView()
{
    auto *container = new QWidget(this);
    auto *custom = new QVBoxLayout(container);
    custom->setContentsMargins(0, BlockSpacing, 0, 0);
    _sizeWidthText = new QLineEdit(container);
    custom->addWidget(customFieldRow(tr("Width:"), _sizeWidthText, UnitLabelTag, container));
    _sizeHeightText = new QLineEdit(container);
    _heightRow = customFieldRow(tr("Height:"), _sizeHeightText, UnitLabelTag, container);
    custom->addWidget(_heightRow);
    _customSizeErrorLabel = new QLabel(container);
    // Messages are shown literally, so characters that look like markup are not interpreted.
    _customSizeErrorLabel->setTextFormat(Qt::PlainText);
    _customSizeErrorLabel->setWordWrap(true);
    // Hidden explicitly, because isHidden is what customSizeError and showCustomSizeError use to
    // tell whether there is a message.
    _customSizeErrorLabel->hide();
    custom->addWidget(_customSizeErrorLabel);
    updateUnitsInViewsWithTag(container, UnitLabelTag);

    // editingFinished comes on Return and also when the field loses focus, so a commit can run
    // without any edit.
    connect(_sizeWidthText, &QLineEdit::editingFinished, this,
            [this] { commitCustomField(_sizeWidthText, Qt::Horizontal); });
    connect(_sizeHeightText, &QLineEdit::editingFinished, this,
            [this] { commitCustomField(_sizeHeightText, Qt::Vertical); });
    // The unit labels follow a change of locale. The callback uses this palette, so the destructor
    // removes the observer.
    _center.addObserver(
        this, MVXCurrentLocaleDidChangeNotification, nullptr,
        [this](const platform::Notification &) { updateUnitsInViewsWithTag(_customSizeContainer, UnitLabelTag); });
    return container;
}

QString MVXPrintViewController::customSizeError() const
{
    return _customSizeErrorLabel->isHidden() ? QString() : _customSizeErrorLabel->text();
}

void MVXPrintViewController::showPageSizes()
{
    const MVXPageSizeMenu &menu = _settings.pageSizeMenu();
    QList<MVXPopUpRow> rows;
    for (const MVXPageSizeMenu::Entry &entry : menu.entries()) {
        const bool separator = entry.kind == MVXPageSizeMenu::Entry::Kind::Separator;
        rows.append({separator ? MVXPopUpRow::Kind::Separator : MVXPopUpRow::Kind::Item, entry.title});
    }
    showPopUpRows(_pageSizePopUpButton, rows, _settings.pageSizeEntry());
    _pageSizeLabel->setText(menu.caption());
}

void MVXPrintViewController::showRollSelection()
{
    // A roll has no height to type.
    const bool roll = _settings.isRollPaperSelected();
    // Already as it should be, so no new layout is needed. This runs on each change of the
    // settings.
    if (_heightRow->isHidden() == roll)
        return;
    _heightRow->setVisible(!roll);
    _paletteLayout->update();
}

void MVXPrintViewController::showCustomFields()
{
    _sizeWidthText->setText(customFieldText(_settings.customWidth()));
    _sizeHeightText->setText(customFieldText(_settings.customHeight()));
}

void MVXPrintViewController::selectedPageSizeChanged()
{
    const bool custom = _settings.isSelectedPageSizeCustom();
    // Unfolds the fields first, since a hidden field cannot take the focus.
    _paletteLayout->setShowsCustomSize(custom);
    if (custom) {
        _sizeWidthText->setFocus();
        _sizeWidthText->selectAll();
    }
}

void MVXPrintViewController::commitCustomField(QLineEdit *field, Qt::Orientation orientation)
{
    const double stored = orientation == Qt::Horizontal ? _settings.customWidth() : _settings.customHeight();
    // Compares the text, not the number: a stored 210.456 is shown as 210.46, and merely leaving
    // the field would otherwise store the rounded value. An unchanged text also clears an earlier
    // message.
    if (field->text() == customFieldText(stored)) {
        showCustomSizeError(std::nullopt);
        return;
    }
    bool ok = false;
    const double typed = QLocale().toDouble(field->text().trimmed(), &ok);
    // Text that is not a number in the user's locale is passed on as no value, so the settings
    // decide on the message for that case too.
    showCustomSizeError(_settings.enterCustomLength(orientation, ok ? std::optional<double>(typed) : std::nullopt));
}

void MVXPrintViewController::showCustomSizeError(const std::optional<QString> &error)
{
    _customSizeErrorLabel->setText(error.value_or(QString()));
    // Hidden without an error, or visible with one, is already right; just the text was replaced.
    if (_customSizeErrorLabel->isHidden() != error.has_value())
        return;
    _customSizeErrorLabel->setVisible(error.has_value());
    // The container takes the message's room, or gives it back.
    _paletteLayout->update();
}
