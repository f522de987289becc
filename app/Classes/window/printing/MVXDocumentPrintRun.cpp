/*
 * Runs a print operation on a thread of its own and reports its end on the GUI thread. start()
 * builds the shared state, lets the caller set up the operation, registers the run with the guard
 * and only then starts the thread. The thread and the closing callback both hold that state, so
 * the source and operation live until the completion has run.
 */
#include "window/printing/MVXDocumentPrintRun.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "window/printing/MVXDocumentPrintEncoders.h"
#include "window/printing/MVXDocumentPrintSource.h"

#include "platform/Dispatch.h"

#include <QThread>

#include <memory>

namespace {

struct RunState
{
    RunState(MVXMainDocumentViewController &canvas, QVariantMap configuration)
        : source(canvas), operation(source, std::move(configuration))
    {
    }
    // Must stay declared before the operation, which is built on it: members are destroyed in
    // reverse order, so the operation goes first.
    MVXDocumentPrintSource source;
    MVXPrintOperation operation;
};

} // namespace

bool MVXDocumentPrintRun::start(MVXMainDocumentViewController &canvas, QVariantMap configuration,
                                const Setup &setup, Completion completion)
{
    const void *owner = &canvas;
    if (MVXPrintRunGuard::isRunning(owner))
        return false;
    auto state = std::make_shared<RunState>(canvas, configuration);
    // The factory keeps a reference to the source, so it needs the one inside the shared state.
    // Setup comes afterwards and may still replace the factory.
    state->operation.setEncoderFactory(MVXDocumentPrintEncoders::factory(configuration, state->source));
    if (setup)
        setup(state->operation);
    // Registered before the thread starts, so that the end of even a very short run comes after
    // its beginning.
    MVXPrintRunGuard::runStarted(owner, [state] { state->operation.cancel(); });
    QThread *thread = QThread::create([state, owner, completion = std::move(completion)] {
        const MVXPrintOperation::Outcome outcome = state->operation.run();
        // The run no longer touches the canvas: the window may go once this has run.
        platform::performAfterDelay(
            [state, owner, completion, outcome] {
                // Comes before the completion, which may then start another run of the same
                // canvas.
                MVXPrintRunGuard::runEnded(owner);
                if (completion)
                    completion(outcome, state->operation.failure());
            },
            0);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}
