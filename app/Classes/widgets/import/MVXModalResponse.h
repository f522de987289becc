#pragma once

// How a sheet of the document window ended, as its finished() signal gives
// it: the user accepted (OK on the last step) or cancelled. Any code other
// than MVXModalResponseStop counts as cancelled, also the plain dialog codes
// that closing the dialog gives.
enum MVXModalResponse : int {
    MVXModalResponseStop = -1000,
    MVXModalResponseAbort = -1001,
};
