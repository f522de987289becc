// A stand-in for the ACCEL measurement SDK: fills the 44-entry table by
// position, checks every record it receives field by field (a field that does
// not hold what it must is noted and the call answers checkFailed), answers
// the fields the application reads, and plays a printer whose status thread
// reports job states as the run gets on. The thread never waits on a clock: it
// reports the next state as soon as the run's calls have made one due.

#include "AccelStandinControl.h"
#include "epson/measurement/MVXAccelInterface.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// C linkage keeps the names unmangled, so they can be looked up by their plain spelling, and
// default visibility exports them even when the library is built with hidden symbols.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Answers the library gives of its own accord: checkFailed for a record or argument that does not
// hold what it must, the other two for a handle or document number that is not open. Statuses set
// through AccelStandinSetFailure() are returned as given.
constexpr ACCEL_Status checkFailed = 0xE0001;
constexpr ACCEL_Status unknownHandle = 0xE0002;
constexpr ACCEL_Status unknownDocument = 0xE0003;

// One run of a client, made by Initialize() and known to it by its address. The sessions map and
// the status thread share ownership, so a thread that is still inside a tick keeps the session
// alive after Finalize() has erased it from the map. The status fields below are shared between
// that thread and the entry points under State::mutex.
struct Session
{
    std::int32_t document = 0; // the open document, 0 when none
    bool documentStarted = false;
    // Calls of EndPage() since the last accepted StartPage(), which sets it back to 0.
    int endPageCalls = 0;
    // Number of pages StartPage() has accepted; the next page must carry this number plus one.
    // endedPages catches up with it when EndPage() succeeds.
    int startedPages = 0;
    int endedPages = 0;
    bool measuring = true;
    std::vector<std::uint8_t> patchValues; // of the last chart
    // Status thread.
    ACCEL_StatusEntry statusEntry = nullptr;
    void *statusContext = nullptr;
    // States still to be reported, the next one at the front. An unanswered state is put back at
    // the front, so the later ones wait behind it.
    std::deque<ACCEL_JobStatusStruct> due;
    // The state last taken from `due`. GetJobStatus() copies it, so a client asking from inside a
    // tick reads the state that tick is about.
    ACCEL_JobStatusStruct current{};
    bool stopped = false;
    bool threadRunning = false;
    // Ticks that have returned. Together with tickInFlight and the length of `due` it lets
    // playChart() work out when the ticks it queued are over.
    std::uint64_t ticksDelivered = 0;
    bool tickInFlight = false;
    // Whether the run has answered the state last reported (see needsAnswer()).
    bool answered = true;
    // Must be joined or detached, which stopThread() does, before the session goes: destroying a
    // joinable std::thread ends the process.
    std::thread thread;
};

// What all sessions and the test control functions share, guarded by one mutex. The single
// condition variable announces different things (a state queued, a tick returned, a stop asked
// for, a thread ended), so notifiers wake all waiters and each waiter tests its own condition
// again.
struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<void *, std::shared_ptr<Session>> sessions;
    // Status to answer by entry name; a name that is not in the map means no failure.
    std::map<std::string, ACCEL_Status> failures;
    // Raw bytes of the last record received, by entry name. They are stored before the record is
    // checked, so a refused one can be read back too.
    std::map<std::string, std::vector<std::uint8_t>> records;
    // Records handed out by AllocMeasurementData() and not yet given back;
    // DeallocMeasurementData() frees only what it finds here.
    std::set<ACCEL_MeasurementDataStruct *> measurementData;
    std::string callLog;
    std::string checkErrors;
    std::vector<std::uint8_t> written;
    // The defaults of this and the next three fields are repeated in AccelStandinReset(); change
    // both together.
    std::int32_t scenario = AccelStandinNormal;
    std::int32_t prooferPresence = 1;
    std::int32_t ilsError = 0;
    std::int32_t groupCount = 2;
    // Starts at 1 because 0 in Session::document means that none is open. It runs on across
    // sessions and resets, so numbers do not come round again between tests.
    std::int32_t nextDocument = 1;
    // Raised by PrintDoc() and lowered by the status thread as it ends; the waits for "no status
    // thread left" test it for 0.
    int runningThreads = 0;
};

// Built on first use, which the language makes thread-safe. What it returns is not locked: callers
// take state().mutex before they touch the other members.
State &state()
{
    static State s;
    return s;
}

// Set on the status threads: a client must not finalize the library from
// inside a tick (the library waits for its status threads to end).
thread_local bool onStatusThread = false;

// Called with the mutex held. It cannot take the lock itself, since std::mutex is not recursive
// and the callers already own it.
void logCall(const std::string &line)
{
    state().callLog += line + '\n';
}

// The status a test has set for `entry`, or 0. The caller holds the mutex.
ACCEL_Status failureFor(const char *entry)
{
    const auto it = state().failures.find(entry);
    return it == state().failures.end() ? 0 : it->second;
}

// --- Checking ----------------------------------------------------------------

struct Checker
{
    // Put before the field name in each note, so a wrong version in a DocStruct reads
    // "DocStruct.version" on a line of its own.
    const char *record;
    // Goes from true to false and not back. Checks carry on after a failure, so one call can note
    // several wrong fields.
    bool ok = true;

    void expect(bool condition, const char *field)
    {
        if (condition)
            return;
        ok = false;
        state().checkErrors += std::string(record) + '.' + field + '\n';
    }
    void equal(std::int64_t value, std::int64_t expected, const char *field) { expect(value == expected, field); }
    // Stops at the first nonzero byte, so a field gets one note per call however many of its bytes
    // are wrong.
    void zeros(const void *bytes, std::size_t size, const char *field)
    {
        const auto *p = static_cast<const std::uint8_t *>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            if (p[i] != 0) {
                expect(false, field);
                return;
            }
        }
    }
    // A zero-terminated text of at most 1023 bytes with its byte length.
    void text(const char *bytes, std::size_t capacity, std::uint64_t length, const char *field)
    {
        // Without a terminator strnlen() answers `capacity`, which fails the test. After the text
        // the rest must be zero as well: "abc" in a field of 1024 bytes needs length 3 and 1021
        // zero bytes from index 3 on.
        const std::size_t actual = strnlen(bytes, capacity);
        expect(actual < capacity && actual == length, field);
        zeros(bytes + (actual < capacity ? actual : capacity), capacity - (actual < capacity ? actual : capacity),
              field);
    }
};

// Replaces the bytes kept earlier under the same name. Only one Record is copied, so for an array
// that is its first element.
template<typename Record>
void keep(const char *entry, const Record *record)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(record);
    state().records[entry].assign(bytes, bytes + sizeof(Record));
}

// Tests each field even after one has failed, so that checkErrors lists what is wrong with the
// record in one go.
bool checkDoc(const ACCEL_DocStruct &d, std::int32_t document)
{
    Checker c{"DocStruct"};
    c.equal(d.version, 1, "version");
    c.equal(d.documentNumber, document, "documentNumber");
    c.equal(d.unit, 1, "unit");
    c.equal(d.kind, 2, "kind");
    c.equal(d.zero16, 0, "zero16");
    c.expect(d.pageWidth > 0 && d.pageHeight > 0, "pageSize");
    c.equal(d.zero36, 0, "zero36");
    c.equal(d.zero40, 0, "zero40");
    // With labelFlag 1 and applicationLabel 0 the label resolution must be set and the label page
    // must repeat the page size. In the other cases all four label values must be zero.
    const bool sdkLabel = d.labelFlag == 1 && d.applicationLabel == 0;
    if (sdkLabel) {
        c.expect(d.labelResolutionX > 0 && d.labelResolutionY > 0, "labelResolution");
        c.equal(d.labelPageWidth, d.pageWidth, "labelPageWidth");
        c.equal(d.labelPageHeight, d.pageHeight, "labelPageHeight");
    } else {
        c.expect(d.labelResolutionX == 0 && d.labelResolutionY == 0, "labelResolution");
        c.expect(d.labelPageWidth == 0 && d.labelPageHeight == 0, "labelPage");
    }
    c.text(d.documentName, sizeof d.documentName, d.documentNameLength, "documentName");
    c.expect(std::strcmp(d.documentName, "Color Chart") == 0, "documentName");
    c.text(d.userName, sizeof d.userName, d.userNameLength, "userName");
    c.equal(d.sixty, 60, "sixty");
    c.expect(d.firstFlag == 0 || d.firstFlag == 1, "firstFlag");
    c.expect(d.airDrying == 0 || d.airDrying == 30, "airDrying");
    c.expect(d.fanDrying == 0 || d.fanDrying == 60, "fanDrying");
    // Either kind of drying may be set, or neither, but not both: 30 and 0, 0 and 60, or 0 and 0.
    c.expect(!(d.airDrying && d.fanDrying), "drying");
    c.expect(d.measureFlag == 0 || d.measureFlag == 1, "measureFlag");
    c.expect(d.labelFlag == 0 || d.labelFlag == 1, "labelFlag");
    // The accepted pairs of labelFlag and applicationLabel are 0 and 0, 1 and 0, 1 and 1.
    c.expect(d.applicationLabel == 0 || (d.applicationLabel == 1 && d.labelFlag == 1), "applicationLabel");
    c.equal(d.zero2148, 0, "zero2148");
    c.equal(d.zero2152, 0, "zero2152");
    c.zeros(d.reserved, sizeof d.reserved, "reserved");
    return c.ok;
}

// `doc` is the kept StartDoc record, or null when there is none; the page size is compared only
// when it is there.
bool checkChart(const ACCEL_CreateChartStruct &r, const ACCEL_DocStruct *doc)
{
    Checker c{"CreateChartStruct"};
    c.equal(r.version, 1, "version");
    c.equal(r.unit, 1, "unit");
    c.equal(r.kind, 2, "kind");
    // Patches must fill whole rows: 24 patches at 6 per row make 4 rows, 25 are refused.
    // patchCountX is tested first so that the remainder is not taken by zero; playChart() divides
    // by it later.
    c.expect(r.patchCountX > 0 && r.patchCount > 0 && r.patchCount % r.patchCountX == 0, "patchCount");
    c.expect(r.resolutionX > 0 && r.resolutionY > 0, "resolution");
    c.expect(r.patchWidth > 0 && r.patchHeight > 0, "patchSize");
    // The first four background bytes must be exactly these, and the rest of the field zero.
    static const std::uint8_t background[4] = {255, 255, 255, 0};
    c.expect(std::memcmp(r.background, background, 4) == 0, "background");
    c.zeros(r.background + 4, sizeof r.background - 4, "background");
    c.expect(std::memcmp(r.pageMargins, r.pageMarginsAgain, sizeof r.pageMargins) == 0, "pageMarginsAgain");
    if (doc) {
        c.equal(r.pageWidth, doc->pageWidth, "pageWidth");
        c.equal(r.pageHeight, doc->pageHeight, "pageHeight");
    }
    c.equal(r.zero108, 0, "zero108");
    c.equal(r.zero112, 0, "zero112");
    c.equal(r.twoFiftySix, 256, "twoFiftySix");
    c.expect(r.patchValues != nullptr, "patchValues");
    // playChart() copies and draws four bytes per patch, so another size would make it read the
    // values wrongly.
    c.equal(r.bytesPerPatch, 4, "bytesPerPatch");
    c.equal(r.one148, 1, "one148");
    c.equal(r.zero152, 0, "zero152");
    c.zeros(r.reserved, sizeof r.reserved, "reserved");
    return c.ok;
}

bool checkDrying(const ACCEL_ArtificialDryingStruct *blocks, std::uint64_t count)
{
    Checker c{"ArtificialDryingStruct"};
    c.expect(blocks != nullptr && count >= 1, "count");
    // Runs only while all is well: a null array is not read at all, and the blocks after a wrong
    // one are not looked at.
    for (std::uint64_t i = 0; c.ok && i < count; ++i) {
        const ACCEL_ArtificialDryingStruct &b = blocks[i];
        c.equal(b.version, 1, "version");
        c.equal(b.unit, 1, "unit");
        c.expect(b.seconds >= 0, "seconds");
        // All blocks must share the seconds and duty of the first one; only the position changes,
        // and it must grow strictly from block to block.
        c.equal(b.seconds, blocks[0].seconds, "seconds");
        c.equal(b.duty, blocks[0].duty, "duty");
        c.expect(i == 0 || b.position > blocks[i - 1].position, "position");
        c.zeros(b.reserved, sizeof b.reserved, "reserved");
    }
    return c.ok;
}

bool checkMeasurement(const ACCEL_MeasurementStruct *m, std::uint64_t count, std::int32_t page)
{
    Checker c{"MeasurementStruct"};
    c.expect(m != nullptr && count == 1, "count");
    // The checks from here on read through `m`, so a null pointer or a wrong count has to end the
    // function first.
    if (!c.ok)
        return false;
    c.equal(m->version, 1, "version");
    c.equal(m->pageNumber, page, "pageNumber");
    c.equal(m->unit, 1, "unit");
    c.equal(m->zero12, 0, "zero12");
    c.equal(m->one16, 1, "one16");
    c.expect(m->zero20 == 0 && m->zero24 == 0 && m->zero28 == 0, "zero20");
    c.expect(m->measure == 0 || m->measure == 1, "measure");
    // The count must equal the flag: one chart when measuring, none otherwise.
    c.equal(m->chartCount, m->measure, "chartCount");
    std::size_t firstEmpty = 0;
    if (m->chartCount == 1) {
        const ACCEL_MeasurementChartStruct &e = m->charts[0];
        c.equal(e.zero0, 0, "charts[0].zero0");
        c.equal(e.one4, 1, "charts[0].one4");
        c.equal(e.zero8, 0, "charts[0].zero8");
        c.expect(e.patchCountX > 0 && e.patchRows > 0, "charts[0].patches");
        c.expect(e.patchWidth > 0 && e.patchHeight > 0, "charts[0].patchSize");
        // A centre nearer than half a patch height would put the top of the first row below zero:
        // with patchHeight 700 it must be at least 350.
        c.expect(e.firstRowCentre >= e.patchHeight / 2, "charts[0].firstRowCentre");
        c.equal(e.one36, 1, "charts[0].one36");
        c.zeros(e.reserved, sizeof e.reserved, "charts[0].reserved");
        firstEmpty = 1;
    }
    // Unused entries must be zero throughout: all 1024 without a chart, the last 1023 with one.
    c.zeros(m->charts + firstEmpty, (1024 - firstEmpty) * sizeof(ACCEL_MeasurementChartStruct), "charts");
    c.equal(m->spotCount, 0, "spotCount");
    c.zeros(m->spots, sizeof m->spots, "spots");
    c.zeros(m->reserved, sizeof m->reserved, "reserved");
    return c.ok;
}

bool checkImage(const ACCEL_ImageStruct *images, std::uint64_t count)
{
    Checker c{"ImageStruct"};
    c.expect(images != nullptr && count == 1, "count");
    if (!c.ok)
        return false;
    const ACCEL_ImageStruct &i = images[0];
    c.equal(i.version, 1, "version");
    c.equal(i.unit, 1, "unit");
    c.equal(i.kind, 2, "kind");
    c.equal(i.bytesPerPixel, 4, "bytesPerPixel");
    c.expect(i.resolutionX > 0 && i.resolutionY > 0, "resolution");
    c.expect(i.width > 0 && i.height > 0, "size");
    // Rows are packed without padding: a width of 100 needs 400 bytes per row, and with a height
    // of 50 pixelsLength must be 20000. The products are taken in 64 bits so that large sizes do
    // not overflow.
    c.equal(i.bytesPerRow, 4 * std::int64_t(i.width), "bytesPerRow");
    c.equal(i.zero36, 0, "zero36");
    c.expect(i.name == nullptr && i.nameLength == 0, "name");
    c.expect(i.pixels != nullptr, "pixels");
    c.equal(std::int64_t(i.pixelsLength), std::int64_t(i.bytesPerRow) * i.height, "pixelsLength");
    c.expect(i.zero80 == 0 && i.zero84 == 0, "zero80");
    c.zeros(i.reserved, sizeof i.reserved, "reserved");
    return c.ok;
}

// --- Sessions and the status thread ------------------------------------------

// The open session `handle`; a handle that is not one (never given, or
// finalized) is noted against `entry`: the caller used a session it had let go.
std::shared_ptr<Session> sessionFor(void *handle, const char *entry)
{
    // The handle serves only as a map key and is not dereferenced, so one that has been finalized
    // can still be looked up. The shared pointer returned keeps the session alive for the caller.
    const auto it = state().sessions.find(handle);
    if (it != state().sessions.end())
        return it->second;
    state().checkErrors += std::string(entry) + ".session\n";
    return nullptr;
}

// A document call for a document the session does not hold (deleted, or
// never created) is noted against `entry` as well.
bool documentOpen(const Session &s, std::int32_t document, const char *entry)
{
    // The test for 0 keeps a call for document 0 from matching a session that has no document
    // open.
    if (s.document != 0 && s.document == document)
        return true;
    state().checkErrors += std::string(entry) + ".document\n";
    return false;
}

// Fields other than these two start at zero; callers fill in progress and group numbers where a
// state has them.
ACCEL_JobStatusStruct jobState(std::int32_t value, std::int32_t page)
{
    ACCEL_JobStatusStruct s{};
    s.jobState = value;
    s.pageNumber = page;
    return s;
}

// Called with the mutex held; the status thread gets to see the new state once the caller lets go
// of it.
void makeDue(Session &s, const ACCEL_JobStatusStruct &status)
{
    s.due.push_back(status);
    state().changed.notify_all();
}

// The states a printed page goes through until the next one may start.
void pageEnded(Session &s, std::int32_t page)
{
    ACCEL_JobStatusStruct printing = jobState(0x300, page);
    printing.printingProgress = 50;
    printing.pagesPrinting = 1;
    makeDue(s, printing);
    // In this scenario a page ends with 0x300 and 0x900. Nothing further is queued, and 0x900 is
    // then repeated until the run answers it or stops the status calls.
    if (state().scenario == AccelStandinPrinterError) {
        makeDue(s, jobState(0x900, page));
        return;
    }
    ACCEL_JobStatusStruct drying = jobState(0x410, page);
    drying.fanDryingProgress = 40;
    drying.fanDryingSeconds = 90;
    makeDue(s, drying);
    // A measured page goes 0x300, 0x410, 0x500, 0x510, 0x520, 0x600, 0x700, 0x580; without
    // measuring the four from 0x500 on up to 0x600 drop out. Of these only 0x520 and 0x580 hold up
    // what follows them.
    if (s.measuring) {
        ACCEL_JobStatusStruct measuring = jobState(0x500, page);
        measuring.measuringProgress = 50;
        measuring.groupNumber = 1;
        measuring.groupCount = state().groupCount;
        makeDue(s, measuring);
        ACCEL_JobStatusStruct waiting = jobState(0x510, page);
        waiting.groupCount = state().groupCount;
        makeDue(s, waiting);
        ACCEL_JobStatusStruct ready = jobState(0x520, page);
        ready.groupCount = state().groupCount;
        makeDue(s, ready);
        makeDue(s, jobState(0x600, page));
    }
    // Queued for every page that did not end in the error above; 0x580 stays the reported state
    // until StartPage() or another answering call comes.
    makeDue(s, jobState(0x700, page));
    makeDue(s, jobState(0x580, page));
}

// States a printer keeps reporting until the run answers them: data ready
// (until it is fetched), next page (until it starts or the document ends),
// and the states that end the document (until the status calls stop).
bool needsAnswer(std::int32_t jobState)
{
    return jobState == 0x520 || jobState == 0x580 || jobState == 0x800 || jobState == 0xB10 || jobState == 0x900;
}

// Ends the repetition of whichever state is current. The status thread looks at the flag after the
// tick has returned, so an answer given from inside the tick, or from another thread while it
// runs, keeps that state from being queued again.
void answer(Session &s)
{
    s.answered = true;
}

// Body of the thread PrintDoc() starts: takes one state at a time from `due` and reports it to the
// client's entry. The session is passed as a shared pointer by value, which keeps it alive until
// the thread is done.
void statusThread(std::shared_ptr<Session> s, void *handle, std::int32_t document)
{
    onStatusThread = true;
    std::unique_lock lock(state().mutex);
    while (!s->stopped) {
        if (s->due.empty()) {
            // Waits without a condition of its own: after any wake-up, even a spurious one, the
            // loop tests `stopped` and `due` again.
            state().changed.wait(lock);
            continue;
        }
        s->current = s->due.front();
        s->due.pop_front();
        // Set before the tick, so that a state needing no answer passes after one report while the
        // others start out unanswered.
        s->answered = !needsAnswer(s->current.jobState);
        const ACCEL_StatusEntry entry = s->statusEntry;
        void *context = s->statusContext;
        s->tickInFlight = true;
        // The client's entry may call back into the library, whose functions take this same mutex.
        // Holding it during the call would lock the thread against itself.
        lock.unlock();
        const ACCEL_Status result = entry(handle, document, context);
        lock.lock();
        s->tickInFlight = false;
        ++s->ticksDelivered;
        state().changed.notify_all();
        // A nonzero answer from the client ends the status calls, whatever is still queued.
        if (result != 0)
            break;
        // A tick that did not act on it (the run was busy) sees it again
        // before anything later.
        if (!s->answered)
            s->due.push_front(s->current);
    }
    // From here the session counts as having no thread, and waiters for runningThreads may go on
    // once this function lets go of the mutex.
    s->threadRunning = false;
    --state().runningThreads;
    state().changed.notify_all();
}

// Called with `lock` held and returns with it held, but may release it in between, so callers must
// not rely on shared state read earlier. On return the thread has ended, unless the call came from
// inside one of its own ticks.
void stopThread(std::unique_lock<std::mutex> &lock, Session &s)
{
    s.stopped = true;
    state().changed.notify_all();
    if (!s.thread.joinable())
        return;
    // A thread cannot join itself, so a stop from inside a tick has to take another way than one
    // from outside.
    if (s.thread.get_id() == std::this_thread::get_id()) {
        s.thread.detach(); // stopped from inside a tick: it ends when the tick returns
        return;
    }
    // The status thread needs the mutex to leave its loop; joining with it held would wait for
    // ever.
    lock.unlock();
    s.thread.join();
    lock.lock();
}

// Looks up the session and its document; answers the failure for a bad pair.
#define SESSION_AND_DOCUMENT(name)                                                                                     \
    std::unique_lock lock(state().mutex);                                                                              \
    logCall(std::string(name) + ' ' + std::to_string(document));                                                       \
    const std::shared_ptr<Session> s = sessionFor(handle, name);                                                       \
    if (!s)                                                                                                            \
        return unknownHandle;                                                                                          \
    if (!documentOpen(*s, document, name))                                                                             \
        return unknownDocument;                                                                                        \
    if (const ACCEL_Status failure = failureFor(name))                                                                 \
        return failure;

// The text is taken by its stated length, not up to a terminator: "abc" with length 3 is logged as
// "abc (3)".
std::string textArgument(ACCEL_Text text, std::uint64_t length)
{
    if (text == nullptr)
        return "<null>";
    return std::string(text, length) + " (" + std::to_string(length) + ")";
}

// --- Entry points --------------------------------------------------------------

ACCEL_Handle Initialize(std::int32_t argument)
{
    std::lock_guard lock(state().mutex);
    logCall("Initialize " + std::to_string(argument));
    // This entry returns a handle and no status, so null is the only way it can report a failure.
    if (failureFor("Initialize") != 0 || argument != 0)
        return nullptr;
    auto session = std::make_shared<Session>();
    // The address is taken before the pointer moves into the map; it is both the map key and the
    // handle the client gets.
    void *handle = session.get();
    state().sessions.emplace(handle, std::move(session));
    return handle;
}

ACCEL_Status Finalize(ACCEL_Handle handle, std::int32_t argument)
{
    std::unique_lock lock(state().mutex);
    logCall("Finalize " + std::to_string(argument));
    const std::shared_ptr<Session> s = sessionFor(handle, "Finalize");
    if (!s)
        return unknownHandle;
    // The thread is stopped before the session leaves the map. Both happen even when the argument
    // is wrong or a failure is set, so the handle is spent after this call whatever it answers.
    stopThread(lock, *s);
    state().sessions.erase(handle);
    if (argument != 0)
        return checkFailed;
    return failureFor("Finalize");
}

ACCEL_Status SetPrinter(ACCEL_Handle handle, ACCEL_Text model, std::uint64_t length)
{
    std::lock_guard lock(state().mutex);
    logCall("SetPrinter " + textArgument(model, length));
    if (!sessionFor(handle, "SetPrinter"))
        return unknownHandle;
    return failureFor("SetPrinter");
}

ACCEL_Status Open(ACCEL_Handle handle, std::int32_t ioType, ACCEL_Text address, std::uint64_t length)
{
    std::lock_guard lock(state().mutex);
    logCall("Open " + std::to_string(ioType) + ' ' + textArgument(address, length));
    if (!sessionFor(handle, "Open"))
        return unknownHandle;
    return failureFor("Open");
}

ACCEL_Status Close(ACCEL_Handle handle)
{
    std::lock_guard lock(state().mutex);
    logCall("Close");
    if (!sessionFor(handle, "Close"))
        return unknownHandle;
    return failureFor("Close");
}

ACCEL_Status GetInformation(ACCEL_Handle handle, ACCEL_InformationStruct *record)
{
    std::lock_guard lock(state().mutex);
    logCall("GetInformation");
    // A null record gets the same answer as an unknown handle, but only the handle leaves a note
    // in checkErrors.
    if (!sessionFor(handle, "GetInformation") || record == nullptr)
        return unknownHandle;
    if (const ACCEL_Status failure = failureFor("GetInformation"))
        return failure;
    // Only these two fields are written; the others keep what the caller put there.
    record->unknown0 = 0x11;
    record->prooferPresence = state().prooferPresence;
    return 0;
}

ACCEL_Status GetAccelStatus(ACCEL_Handle handle, ACCEL_AccelStatusStruct *record)
{
    std::lock_guard lock(state().mutex);
    logCall("GetAccelStatus");
    if (!sessionFor(handle, "GetAccelStatus") || record == nullptr)
        return unknownHandle;
    return failureFor("GetAccelStatus");
}

ACCEL_Status GetAccelDetail(ACCEL_Handle handle, ACCEL_AccelDetailStruct *record)
{
    std::lock_guard lock(state().mutex);
    logCall("GetAccelDetail");
    if (!sessionFor(handle, "GetAccelDetail") || record == nullptr)
        return unknownHandle;
    if (const ACCEL_Status failure = failureFor("GetAccelDetail"))
        return failure;
    record->connectionStatus = 0x1;
    record->mStatus = 3;
    record->mErrorCode = 0;
    record->mILSErorCode = state().ilsError;
    return 0;
}

ACCEL_Status GetPrinterStatus(ACCEL_Handle handle, ACCEL_PrinterStatusStruct *record)
{
    std::lock_guard lock(state().mutex);
    const std::shared_ptr<Session> s = sessionFor(handle, "GetPrinterStatus");
    if (!s || record == nullptr)
        return unknownHandle;
    if (const ACCEL_Status failure = failureFor("GetPrinterStatus"))
        return failure;
    // The error shows only once 0x900 is the reported state. In the error scenario the printer
    // still answers 4 and 0 until that tick begins.
    const bool error = state().scenario == AccelStandinPrinterError && s->current.jobState == 0x900;
    record->printerState = error ? 0 : 4;
    record->errorCode = error ? 0x2A : 0;
    return 0;
}

ACCEL_Status CreateDoc(ACCEL_Handle handle, std::int32_t *document)
{
    std::lock_guard lock(state().mutex);
    logCall("CreateDoc");
    const std::shared_ptr<Session> s = sessionFor(handle, "CreateDoc");
    if (!s || document == nullptr)
        return unknownHandle;
    if (const ACCEL_Status failure = failureFor("CreateDoc"))
        return failure;
    s->document = state().nextDocument++;
    *document = s->document;
    return 0;
}

ACCEL_Status DeleteDoc(ACCEL_Handle handle, std::int32_t document)
{
    // The macro leaves `lock` and `s` in this scope and returns early for a bad handle, a bad
    // document or a set failure. What follows runs under the mutex with the document known to be
    // open, and a failing DeleteDoc leaves it open.
    SESSION_AND_DOCUMENT("DeleteDoc")
    answer(*s);
    // From now on documentOpen() refuses the old number, while StopStatusCallBack() still takes
    // it.
    s->document = 0;
    return 0;
}

// Shared body of the three entries below that set a text; `name` serves as log text, as key for a
// set failure and as prefix of notes.
ACCEL_Status documentText(const char *name, ACCEL_Handle handle, std::int32_t document, ACCEL_Text text,
                          std::uint64_t length)
{
    std::lock_guard lock(state().mutex);
    logCall(std::string(name) + ' ' + std::to_string(document) + ' ' + textArgument(text, length));
    const std::shared_ptr<Session> s = sessionFor(handle, name);
    if (!s)
        return unknownHandle;
    if (!documentOpen(*s, document, name))
        return unknownDocument;
    // A zero byte before the stated length is refused: "abc" passed with length 5 fails, since
    // strnlen() finds only 3.
    if (text == nullptr || strnlen(text, length) != length)
        return checkFailed;
    return failureFor(name);
}

ACCEL_Status SetDriverName(ACCEL_Handle h, std::int32_t d, ACCEL_Text t, std::uint64_t l)
{
    return documentText("SetDriverName", h, d, t, l);
}

ACCEL_Status SetOSVersion(ACCEL_Handle h, std::int32_t d, ACCEL_Text t, std::uint64_t l)
{
    return documentText("SetOSVersion", h, d, t, l);
}

ACCEL_Status SetMediaGlobalCode(ACCEL_Handle h, std::int32_t d, ACCEL_Text t, std::uint64_t l)
{
    return documentText("SetMediaGlobalCode", h, d, t, l);
}

ACCEL_Status SetStatusCallBackIntervalTime(ACCEL_Handle handle, std::int32_t document, std::int32_t ms)
{
    SESSION_AND_DOCUMENT("SetStatusCallBackIntervalTime")
    logCall("  interval " + std::to_string(ms));
    // The interval is checked and logged but not used: the status thread reports as soon as a
    // state is due.
    return ms > 0 ? 0 : checkFailed;
}

ACCEL_Status StartDoc(ACCEL_Handle handle, std::int32_t document, const ACCEL_DocStruct *record)
{
    SESSION_AND_DOCUMENT("StartDoc")
    if (record == nullptr)
        return checkFailed;
    keep("StartDoc", record);
    // A refused record leaves documentStarted as it was, and PrintDoc() answers checkFailed until
    // a StartDoc() has been accepted.
    if (!checkDoc(*record, document))
        return checkFailed;
    s->documentStarted = true;
    // Decides in pageEnded() whether the pages go through the measuring states.
    s->measuring = record->measureFlag == 1;
    return 0;
}

ACCEL_Status PrintDoc(ACCEL_Handle handle, std::int32_t document, ACCEL_StatusEntry entry, void *context)
{
    SESSION_AND_DOCUMENT("PrintDoc")
    if (entry == nullptr || !s->documentStarted || s->threadRunning)
        return checkFailed;
    s->statusEntry = entry;
    s->statusContext = context;
    s->stopped = false;
    s->threadRunning = true;
    // Counted here and not in the thread itself, so that a wait for 0 cannot slip through before
    // the thread gets going.
    ++state().runningThreads;
    // The first state is queued before the thread exists. The thread then needs the mutex held
    // here, so its first tick cannot begin before this function is finishing.
    makeDue(*s, jobState(0x200, 0));
    s->thread = std::thread(statusThread, s, handle, document);
    return 0;
}

ACCEL_Status StopStatusCallBack(ACCEL_Handle handle, std::int32_t document)
{
    // The status calls belong to the session: they may be stopped after the
    // document was deleted.
    std::unique_lock lock(state().mutex);
    logCall("StopStatusCallBack " + std::to_string(document));
    const std::shared_ptr<Session> s = sessionFor(handle, "StopStatusCallBack");
    if (!s)
        return unknownHandle;
    // The thread is stopped first; a failure set for this entry only changes the answer.
    stopThread(lock, *s);
    return failureFor("StopStatusCallBack");
}

ACCEL_Status EndDoc(ACCEL_Handle handle, std::int32_t document)
{
    SESSION_AND_DOCUMENT("EndDoc")
    answer(*s);
    // The answer above releases a "next page" state that is still being repeated, so that 0x800
    // gets its turn. 0x800 itself is then repeated until it is answered or the status calls are
    // stopped.
    makeDue(*s, jobState(0x800, s->endedPages));
    return 0;
}

ACCEL_Status CancelDoc(ACCEL_Handle handle, std::int32_t document)
{
    SESSION_AND_DOCUMENT("CancelDoc")
    answer(*s);
    // 0xB00 is reported once; 0xB10 needs an answer and is repeated.
    makeDue(*s, jobState(0xB00, s->endedPages));
    makeDue(*s, jobState(0xB10, s->endedPages));
    return 0;
}

ACCEL_Status StartPage(ACCEL_Handle handle, std::int32_t document, const ACCEL_ArtificialDryingStruct *drying,
                       std::uint64_t dryingCount, const ACCEL_MeasurementStruct *measurement,
                       std::uint64_t measurementCount)
{
    SESSION_AND_DOCUMENT("StartPage")
    answer(*s);
    logCall("  blocks " + std::to_string(dryingCount) + " records " + std::to_string(measurementCount));
    // Only the first drying block is kept, and a null or empty array is left alone because keep()
    // reads through the pointer.
    if (drying != nullptr && dryingCount >= 1)
        keep("StartPage.drying", drying);
    if (measurement != nullptr)
        keep("StartPage", measurement);
    // Worked out before the measurement check, so that both records are checked and noted even
    // when one of them is wrong.
    const bool dryingOk = checkDrying(drying, dryingCount);
    // The first page of a session must carry number 1, the next one 2. A refused page does not
    // move the counters, so the same number is expected again.
    if (!checkMeasurement(measurement, measurementCount, s->startedPages + 1) || !dryingOk)
        return checkFailed;
    ++s->startedPages;
    s->endPageCalls = 0;
    return 0;
}

ACCEL_Status Write(ACCEL_Handle handle, std::int32_t document, const std::uint8_t *bytes, std::uint64_t length)
{
    std::lock_guard lock(state().mutex);
    const std::shared_ptr<Session> s = sessionFor(handle, "Write");
    if (!s)
        return unknownHandle;
    if (!documentOpen(*s, document, "Write"))
        return unknownDocument;
    // A null pointer is accepted for an empty write only.
    if (bytes == nullptr && length > 0)
        return checkFailed;
    // The bytes are appended even when a failure is set for Write. All sessions add to this one
    // buffer until it is reset.
    state().written.insert(state().written.end(), bytes, bytes + length);
    return failureFor("Write");
}

ACCEL_Status EndPage(ACCEL_Handle handle, std::int32_t document)
{
    SESSION_AND_DOCUMENT("EndPage")
    // The first call of every page finds it still going.
    if (s->endPageCalls++ == 0)
        return accel::pageNotFinished;
    // After StartPage() the first call answers pageNotFinished, the second queues the states of
    // the page, and a third finds the counters equal and just answers 0. Without this test a
    // repeated call would queue the page twice.
    if (s->endedPages < s->startedPages) {
        s->endedPages = s->startedPages;
        pageEnded(*s, s->endedPages);
    }
    return 0;
}

ACCEL_Status GetJobStatus(ACCEL_Handle handle, std::int32_t document, ACCEL_JobStatusStruct *record)
{
    std::lock_guard lock(state().mutex);
    const std::shared_ptr<Session> s = sessionFor(handle, "GetJobStatus");
    if (!s || record == nullptr)
        return unknownHandle;
    // Compared directly and not through documentOpen(), so asking for a document that is gone is
    // refused without a note in checkErrors.
    if (s->document != document)
        return unknownDocument;
    if (const ACCEL_Status failure = failureFor("GetJobStatus"))
        return failure;
    *record = s->current;
    return 0;
}

// The measured bytes of one chart group: a line naming it, then the chart's
// patch values (binary, zeros included), so a file shows where it came from.
ACCEL_MeasurementDataStruct *AllocMeasurementData(ACCEL_Handle handle, std::int32_t document, std::int32_t page,
                                                  std::int32_t chart, std::int32_t last)
{
    std::lock_guard lock(state().mutex);
    logCall("AllocMeasurementData " + std::to_string(page) + ' ' + std::to_string(chart) + ' ' +
            std::to_string(last));
    const std::shared_ptr<Session> s = sessionFor(handle, "AllocMeasurementData");
    // Groups count from 0: with groupCount 2 only 0 and 1 exist. The page must be the one that
    // ended last. Each refusal is a null pointer, since this entry has no status to return.
    if (!s || s->document != document || last != -1 || failureFor("AllocMeasurementData") != 0 || chart < 0 ||
        chart >= state().groupCount || page != s->endedPages)
        return nullptr;
    // The first group fetched already answers 0x520, so the status thread moves on while the
    // remaining groups are being fetched.
    answer(*s);
    auto *record = new ACCEL_MeasurementDataStruct{};
    const std::string head = "page " + std::to_string(page) + " group " + std::to_string(chart) + '\n';
    auto *bytes = new std::uint8_t[head.size() + s->patchValues.size() + 1];
    std::memcpy(bytes, head.data(), head.size());
    std::memcpy(bytes + head.size(), s->patchValues.data(), s->patchValues.size());
    bytes[head.size() + s->patchValues.size()] = 0;
    record->patchCount = std::int32_t(s->patchValues.size() / 4);
    record->measuredCount = record->patchCount;
    record->data = bytes;
    // The length counts the closing zero. Page 1, group 0 with 24 patches gives 15 bytes of
    // heading, 96 of values and 1 zero, 112 in all.
    record->length = head.size() + s->patchValues.size() + 1;
    // The caller owns the record from here on and must give it back through
    // DeallocMeasurementData(), which knows it by this entry.
    state().measurementData.insert(record);
    return record;
}

ACCEL_Status DeallocMeasurementData(ACCEL_Handle handle, std::int32_t document, ACCEL_MeasurementDataStruct *record)
{
    // Erasing by pointer value comes first: a null, foreign or already freed record is not in the
    // set and is refused without being read.
    SESSION_AND_DOCUMENT("DeallocMeasurementData")
    if (state().measurementData.erase(record) == 0)
        return checkFailed;
    delete[] record->data;
    delete record;
    return 0;
}

ACCEL_Status SetLabelImage(ACCEL_Handle handle, std::int32_t document, std::int32_t page,
                           const ACCEL_ImageStruct *images, std::uint64_t count)
{
    SESSION_AND_DOCUMENT("SetLabelImage")
    logCall("  page " + std::to_string(page));
    // Kept before the check, so that a refused image record can still be read back; the pixels it
    // points to are not copied.
    if (images != nullptr)
        keep("SetLabelImage", images);
    return checkImage(images, count) ? 0 : checkFailed;
}

ACCEL_Status DrawLabel(ACCEL_Handle handle, std::int32_t document, std::int32_t page)
{
    SESSION_AND_DOCUMENT("DrawLabel")
    logCall("  page " + std::to_string(page));
    return 0;
}

ACCEL_Status SetLabelOffset(ACCEL_Handle handle, std::int32_t document, std::int32_t page, std::int32_t unit,
                            std::int32_t offset)
{
    SESSION_AND_DOCUMENT("SetLabelOffset")
    logCall("  page " + std::to_string(page) + " unit " + std::to_string(unit) + " offset " + std::to_string(offset));
    // Only unit 1 with an offset above 0 is accepted; the values are in the call log either way.
    return unit == 1 && offset > 0 ? 0 : checkFailed;
}

ACCEL_Status EndLabel(ACCEL_Handle handle, std::int32_t document, std::int32_t page)
{
    SESSION_AND_DOCUMENT("EndLabel")
    logCall("  page " + std::to_string(page));
    return 0;
}

// Plays the chart: print area of the patches, bands of 64 rows filled with
// the patch values, then the end. A nonzero answer of an entry ends it with
// that answer.
ACCEL_Status playChart(ACCEL_Handle handle, std::int32_t document, const ACCEL_CreateChartStruct *record,
                         void *reserved1, void *reserved2, ACCEL_ChartEntry band, ACCEL_ChartEntry start,
                         ACCEL_ChartEntry end, void *context)
{
    // Declared outside the locked block, so the session and its patch values stay alive while the
    // chart is drawn without the mutex.
    std::shared_ptr<Session> session;
    ACCEL_CreateChartStruct chart{};
    {
        // The mutex is held for this block only. The start, band and end entries further down are
        // client code that may call Write() and other entries, which take the same mutex.
        SESSION_AND_DOCUMENT("CreateChart")
        session = s;
        if (record == nullptr)
            return checkFailed;
        keep("CreateChart", record);
        // The page size is compared with the last StartDoc record kept. The pointer leads into the
        // map's own bytes, which stay put while the mutex is held.
        const auto docRecord = state().records.find("StartDoc");
        const bool ok = checkChart(*record, docRecord == state().records.end()
                                                ? nullptr
                                                : reinterpret_cast<const ACCEL_DocStruct *>(docRecord->second.data()));
        if (!ok || reserved1 != nullptr || reserved2 != nullptr || !band || !start || !end)
            return checkFailed;
        // Copied because the record's pointer belongs to the caller, while AllocMeasurementData()
        // returns these values after the chart is done.
        s->patchValues.assign(record->patchValues, record->patchValues + 4 * std::size_t(record->patchCount));
        chart = *record;
        if (state().scenario == AccelStandinTickDuringChart && s->threadRunning) {
            makeDue(*s, jobState(0x300, 0));
            makeDue(*s, jobState(0x300, 0));
            // The tick count at which everything queued so far has been delivered: with 3
            // delivered, one in flight and two queued it is 6.
            const std::uint64_t delivered = s->ticksDelivered + (s->tickInFlight ? 1 : 0) + s->due.size();
            // The wait releases the mutex so that ticks can run. It also ends when the thread
            // does, which is why the count is tested again before the log line is written.
            state().changed.wait(lock, [&] { return s->ticksDelivered >= delivered || !s->threadRunning; });
            if (s->ticksDelivered >= delivered)
                logCall("  status ticks came and went while the chart printed");
        }
    }
    const auto pixels = [](std::int32_t hundredths, std::int32_t dpi) {
        // There are 2540 hundredths of a millimetre to the inch: 1000 of them at 360 dpi are 141.7
        // pixels, rounded to 142.
        return std::int32_t(hundredths / 2540.0 * dpi + 0.5);
    };
    const std::int32_t rows = chart.patchCount / chart.patchCountX;
    // The whole chart is rounded once, so that errors per patch do not add up: 6 patches of 1000
    // at 360 dpi give 850 pixels, not 6 times 142. At least one pixel remains, which keeps the
    // divisions below defined.
    const std::int32_t width = std::max(1, pixels(chart.patchWidth * chart.patchCountX, chart.resolutionX));
    const std::int32_t height = std::max(1, pixels(chart.patchHeight * rows, chart.resolutionY));
    std::int32_t startRecord[10] = {};
    startRecord[8] = width;
    startRecord[9] = height;
    // A nonzero answer ends the chart here, before a band is drawn; `end` is not called then
    // either.
    if (const ACCEL_Status status = start(handle, document, startRecord, context))
        return status;
    constexpr std::int32_t bandRows = 64;
    // One buffer serves all bands and is overwritten by the next one, so a band entry must copy
    // whatever it wants to keep.
    std::vector<std::uint8_t> bandPixels(std::size_t(width) * 4 * bandRows);
    for (std::int32_t first = 0; first < height; first += bandRows) {
        // The last band may be shorter: a height of 150 gives bands of 64, 64 and 22 rows.
        const std::int32_t count = std::min(bandRows, height - first);
        for (std::int32_t y = 0; y < count; ++y) {
            // Scales the pixel row to a patch row in whole numbers: row 75 of 150 with 4 patch
            // rows gives 75 * 4 / 150 = 2.
            const std::int32_t patchRow = std::min(rows - 1, (first + y) * rows / height);
            for (std::int32_t x = 0; x < width; ++x) {
                // Patches are numbered row by row: in patch row 2 with 6 columns, pixel 425 of 850
                // falls in column 3, which is patch 2 * 6 + 3 = 15.
                const std::int32_t patch = patchRow * chart.patchCountX + std::min(chart.patchCountX - 1,
                                                                                   x * chart.patchCountX / width);
                std::memcpy(&bandPixels[(std::size_t(y) * width + x) * 4], &session->patchValues[std::size_t(patch) * 4],
                            4);
            }
        }
        ACCEL_ChartBandRecord bandRecord{};
        bandRecord.pixels = bandPixels.data();
        bandRecord.width = width;
        bandRecord.bytesPerRow = width * 4;
        // Rows are counted from the top of the chart, not of the band, so the second band starts
        // at 64.
        bandRecord.firstRow = first;
        bandRecord.rowCount = count;
        if (const ACCEL_Status status = band(handle, document, &bandRecord, context))
            return status;
    }
    std::int32_t endRecord[4] = {};
    return end(handle, document, endRecord, context);
}

// The chart, and its answer in the call log: whatever the run did meanwhile
// (status ticks, other calls) shows up before that line.
ACCEL_Status CreateChart(ACCEL_Handle handle, std::int32_t document, const ACCEL_CreateChartStruct *record,
                         void *reserved1, void *reserved2, ACCEL_ChartEntry band, ACCEL_ChartEntry start,
                         ACCEL_ChartEntry end, void *context)
{
    const ACCEL_Status status = playChart(handle, document, record, reserved1, reserved2, band, start, end, context);
    // Taken only now because playChart() locks the same mutex itself.
    std::lock_guard lock(state().mutex);
    char answer[32];
    std::snprintf(answer, sizeof answer, "  CreateChart answered 0x%x", status);
    logCall(answer);
    return status;
}

ACCEL_Status LoadLibraryInitialize(std::int32_t flags, ACCEL_Text sdk, std::uint64_t sdkLength, ACCEL_Text app,
                                   std::uint64_t appLength, std::uint32_t mode, std::int32_t last)
{
    std::lock_guard lock(state().mutex);
    logCall("LoadLibraryInitialize " + std::to_string(flags) + ' ' + textArgument(sdk, sdkLength) + ' ' +
            textArgument(app, appLength) + ' ' + std::to_string(mode) + ' ' + std::to_string(last));
    // One exact set of arguments passes: 256, 0x80000000, 0 and two texts that are not null. The
    // call is logged before this test, so a refused one can be seen too.
    if (flags != 256 || mode != 0x80000000u || last != 0 || sdk == nullptr || app == nullptr)
        return checkFailed;
    return failureFor("LoadLibraryInitialize");
}

ACCEL_Status FreeLibraryFinalize(std::int32_t argument)
{
    std::unique_lock lock(state().mutex);
    logCall("FreeLibraryFinalize " + std::to_string(argument));
    // The calling thread is itself counted in runningThreads, so the wait below could not end if
    // it were started from a tick.
    if (onStatusThread) {
        state().checkErrors += "FreeLibraryFinalize.statusThread\n";
        return checkFailed;
    }
    // No status thread may outlive the library.
    state().changed.wait(lock, [] { return state().runningThreads == 0; });
    return 0;
}

// Fills the table slots that have no behaviour here. It takes no arguments and gives no status
// back.
void unused() {}

} // namespace

// The variant without the loader symbol exports it under another name.
#ifdef ACCEL_STANDIN_NO_LOAD_FUNCTION
#define ACCEL_LOADER_NAME ACCEL_LoadFunctionElsewhere
#else
#define ACCEL_LOADER_NAME ACCEL_LoadFunction
#endif

STANDIN_EXPORT ACCEL_Status ACCEL_LOADER_NAME(void *library, ACCEL_Function *table, std::uint64_t size)
{
    {
        // The lock covers only the log and the failure lookup; filling the table touches no shared
        // state.
        std::lock_guard lock(state().mutex);
        logCall("ACCEL_LoadFunction " + std::to_string(size));
        if (const ACCEL_Status failure = failureFor("ACCEL_LoadFunction"))
            return failure;
    }
    // The size must match this table exactly, so a caller built with another table layout is
    // refused instead of getting entries at wrong positions.
    if (library == nullptr || table == nullptr || size != sizeof(ACCEL_Function))
        return checkFailed;
    // Built aside and copied as a whole at the end, so a refused call leaves the caller's table as
    // it was.
    ACCEL_Function t{};
    t.Initialize = Initialize;
    t.SetPrinter = SetPrinter;
    t.Finalize = Finalize;
    t.CreateDoc = CreateDoc;
    t.DeleteDoc = DeleteDoc;
    t.StartDoc = StartDoc;
    t.EndDoc = EndDoc;
    t.PrintDoc = PrintDoc;
    t.StopStatusCallBack = StopStatusCallBack;
    t.CancelDoc = CancelDoc;
    t.StartPage = StartPage;
    t.Write = Write;
    t.EndPage = EndPage;
    t.SetIOPath = unused;
    t.Open = Open;
    t.GetInformation = GetInformation;
    t.GetJobStatus = GetJobStatus;
    t.GetPrinterStatus = GetPrinterStatus;
    t.GetAccelStatus = GetAccelStatus;
    t.GetAccelDetail = GetAccelDetail;
    t.GetTakeupStatus = unused;
    t.AllocMeasurementData = AllocMeasurementData;
    t.DeallocMeasurementData = DeallocMeasurementData;
    t.SetLabelImage = SetLabelImage;
    t.DrawLabel = DrawLabel;
    t.SetLabelOffset = SetLabelOffset;
    t.EndLabel = EndLabel;
    t.Close = Close;
    t.CreateChart = CreateChart;
    t.LoadLibraryInitialize = LoadLibraryInitialize;
    t.FreeLibraryFinalize = FreeLibraryFinalize;
    t.SetDriverName = SetDriverName;
    t.SetOSVersion = SetOSVersion;
    t.AllocConvertMeasurementData = unused;
    t.SetMediaGlobalCode = SetMediaGlobalCode;
    t.SetStatusCallBackIntervalTime = SetStatusCallBackIntervalTime;
    t.StartConnection = unused;
    t.EndConnection = unused;
    t.GetPaperDetection = unused;
    t.StartPageManualChart = unused;
    t.AllocMeasurementDataAtIndex = unused;
    t.AllocMeasurementDataLegacy = unused;
    t.AllocConvertMeasurementDataAtIndex = unused;
    t.AllocConvertMeasurementDataLegacy = unused;
    *table = t;
    return 0;
}

// --- Test control --------------------------------------------------------------

STANDIN_EXPORT void AccelStandinReset()
{
    // Sessions, running status threads, measurement data not yet given back and the document
    // counter are left alone. A test that wants to start from nothing ends its sessions first.
    std::lock_guard lock(state().mutex);
    State &s = state();
    s.failures.clear();
    s.records.clear();
    s.callLog.clear();
    s.checkErrors.clear();
    s.written.clear();
    s.scenario = AccelStandinNormal;
    s.prooferPresence = 1;
    s.ilsError = 0;
    s.groupCount = 2;
}

STANDIN_EXPORT void AccelStandinWaitForStatusThreads()
{
    // Only waits and stops nothing; it returns at once when no status thread is running.
    std::unique_lock lock(state().mutex);
    state().changed.wait(lock, [] { return state().runningThreads == 0; });
}

STANDIN_EXPORT void AccelStandinSetFailure(const char *entry, std::uint32_t status)
{
    std::lock_guard lock(state().mutex);
    // `entry` must be spelled as the entry itself passes it to failureFor(), for example
    // "StartPage" or "ACCEL_LoadFunction". The failure stays until it is set to 0 or all is reset.
    if (status == 0)
        state().failures.erase(entry);
    else
        state().failures[entry] = status;
}

STANDIN_EXPORT void AccelStandinSetScenario(std::int32_t value)
{
    // Read when a page ends, when a chart starts and when the printer status is asked for, so it
    // has to be set before the step it is meant to change.
    std::lock_guard lock(state().mutex);
    state().scenario = value;
}

STANDIN_EXPORT void AccelStandinSetProoferPresence(std::int32_t value)
{
    std::lock_guard lock(state().mutex);
    state().prooferPresence = value;
}

STANDIN_EXPORT void AccelStandinSetILSError(std::int32_t value)
{
    std::lock_guard lock(state().mutex);
    state().ilsError = value;
}

STANDIN_EXPORT void AccelStandinSetGroupCount(std::int32_t value)
{
    // Affects states queued from now on and the groups AllocMeasurementData() accepts; states
    // already queued keep the old count.
    std::lock_guard lock(state().mutex);
    state().groupCount = value;
}

namespace {
// Answers the full length whatever was copied, so a caller can ask with a null buffer first and
// then pass one that is large enough. With 500 bytes to give and room for 100, it copies 100 and
// returns 500. No closing zero is added.
std::uint64_t copyOut(const void *bytes, std::uint64_t length, void *buffer, std::uint64_t size)
{
    if (buffer != nullptr && length > 0)
        std::memcpy(buffer, bytes, std::min(length, size));
    return length;
}
} // namespace

STANDIN_EXPORT std::uint64_t AccelStandinCallLog(void *buffer, std::uint64_t size)
{
    // The log may grow between the call that asks for the size and the one that fetches it if a
    // run is still active; each call by itself sees a consistent log.
    std::lock_guard lock(state().mutex);
    return copyOut(state().callLog.data(), state().callLog.size(), buffer, size);
}

STANDIN_EXPORT std::uint64_t AccelStandinWritten(void *buffer, std::uint64_t size)
{
    std::lock_guard lock(state().mutex);
    return copyOut(state().written.data(), state().written.size(), buffer, size);
}

STANDIN_EXPORT std::uint64_t AccelStandinCheckErrors(void *buffer, std::uint64_t size)
{
    std::lock_guard lock(state().mutex);
    return copyOut(state().checkErrors.data(), state().checkErrors.size(), buffer, size);
}

STANDIN_EXPORT std::uint64_t AccelStandinRecord(const char *entry, void *buffer, std::uint64_t size)
{
    std::lock_guard lock(state().mutex);
    // Known names are "StartDoc", "StartPage", "StartPage.drying", "SetLabelImage" and
    // "CreateChart"; 0 means that no such record has arrived since the last reset.
    const auto it = state().records.find(entry);
    if (it == state().records.end())
        return 0;
    return copyOut(it->second.data(), it->second.size(), buffer, size);
}
