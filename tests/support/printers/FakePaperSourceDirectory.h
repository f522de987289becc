#pragma once

#include "printers/MVXPaperSourceDirectory.h"

#include <QHash>
#include <QPair>

// Paper sources of configured printers as a test declares them. Installed as
// the shared directory for its lifetime (the previous one comes back when it
// goes). GUI thread only.
class FakePaperSourceDirectory final : public MVXPaperSourceDirectory
{
public:
    // A paper source with its margins for normal and for borderless printing.
    struct Source
    {
        bool hasCutter = false;
        QSizeF minimumPageSizeMM{0.0, 0.0};
        MVXEdgeInsets margins;
        MVXEdgeInsets borderlessMargins;
        MVXEdgeInsets marginExtents;
        MVXEdgeInsets borderlessMarginExtents;
    };

    FakePaperSourceDirectory();
    ~FakePaperSourceDirectory() override;
    Q_DISABLE_COPY_MOVE(FakePaperSourceDirectory)

    // Declares (or replaces) source `sourceName` of the printer on queue
    // `queueName`, and announces the change as the printer manager does.
    void addPaperSource(const QString &queueName, const QString &sourceName, const Source &source);

    std::optional<MVXPaperSourceInfo> paperSource(const QString &queueName, const QString &sourceName,
                                                  bool borderless) const override;

private:
    const MVXPaperSourceDirectory *_previous;
    QHash<QPair<QString, QString>, Source> _sources;
};
