/*
 * Records the outcome before closing, because the document may read it, or drop the wizard, during
 * the close announcement.
 */
#include "FakeStartWizard.h"

void FakeStartWizard::finish(const Choices &choices)
{
    _result = DialogCreated;
    _choices = choices;
    closeByUser();
}

void FakeStartWizard::cancel()
{
    _result = DialogCancelled;
    closeByUser();
}
