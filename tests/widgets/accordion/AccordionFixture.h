#pragma once

#include "CanvasTestEnvironment.h"

#include "widgets/accordion/MVXAccordionContentDelegate.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/controls/MVXViewAnimator.h"

#include <QMenu>
#include <QWidget>

#include <memory>

// A palette whose answers the test sets; what the sheet hands it is kept in
// `received`, which outlives the palette.
class TestPalette final : public QWidget, public MVXAccordionContentDelegate
{
public:
    struct Received
    {
        HeightChanged heightChanged;
        int callables = 0;
        int initialised = 0;
    };

    TestPalette(QString title, int height, bool options = false)
        : title(std::move(title)), options(options), received(std::make_shared<Received>())
    {
        resize(200, height);
    }

    QImage accordionImage() const override { return image; }
    QString accordionButtonTitle() const override { return title; }
    void setContentDidChangeHeightBlock(HeightChanged block) override
    {
        received->heightChanged = std::move(block);
        ++received->callables;
    }
    void initAccordionContent() override { ++received->initialised; }
    std::optional<double> accordionSheetHeight() const override { return sheetHeight; }
    bool hasOptionsMenu() const override { return options; }
    std::unique_ptr<QMenu> optionsMenu() override
    {
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Option"));
        return menu;
    }
    std::optional<QString> getToolTip() const override { return toolTip; }

    QString title;
    bool options = false;
    QImage image;
    std::optional<double> sheetHeight;
    std::optional<QString> toolTip;
    std::shared_ptr<Received> received;
};

// An accordion 240 points wide in a shown window, on test services: a
// scheduler on a clock the test moves, in-memory settings, a menu presenter
// that keeps the menus, an animator the test finishes.
struct AccordionFixture
{
    AccordionFixture()
    {
        services.scheduler.setClock([this] { return nowMs; });
        makeAccordion();
    }

    void makeAccordion()
    {
        accordion = std::make_unique<MVXAccordionViewController>(
            MVXAccordionEnvironment{&services.scheduler, defaults, &services.menus, &animator});
        accordion->resize(240, 600);
        accordion->show();
    }

    TestPalette *add(const QString &title, int height, bool options = false)
    {
        auto *palette = new TestPalette(title, height, options);
        accordion->addViewController(palette);
        return palette;
    }

    MVXAccordionSheetController *sheet(qsizetype index) const { return accordion->sheetControllers().at(index); }

    // Runs the deferred work and ends the animations.
    void settle()
    {
        services.scheduler.flush();
        animator.finishAll();
    }

    qint64 nowMs = 0;
    CanvasTestEnvironment services;
    // Where the accordion saves; the in-memory settings unless the test says otherwise.
    platform::UserDefaults *defaults = &services.defaults;
    MVXViewAnimator animator;
    std::unique_ptr<MVXAccordionViewController> accordion;
};
