// Our stand-in for the XIO printer I/O plug-in: one plug-in type with the
// printer I/O and port-list interfaces, COM-style reference counting, and a
// scripted printer behind every port:
// - the port list answers one printer per "InfoPrinterList" entry of the
//   parameter dictionary (its "InfoPrinterName", "InfoAddress" as data, I/O
//   type 1, bidirectional type 1), so a test decides what is found;
// - a port's status block starts as its port address bytes; each write
//   replaces it with the bytes written (the printer answers the last command),
//   and a read hands back the last bytes written;
// - the status buffer receives one length byte and up to 255 status bytes;
// - the status callback hears (1, "open") and (0, "close").
// A test may instead script the ports (XIOPStandinControl.h): the port list
// then answers the scripted entries, and a scripted port answers its status
// block as it stands (failing the first reads when told), ignores what is
// written and logs every call.
// Statuses: 0 success, -2 wrong version or missing argument, -3 not open,
// -5 a scripted failing read.

#include "XIOPStandinControl.h"

#include "epson/xio/MVXXIOInterface.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstring>
#include <mutex>

#define XIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Instance;

// The test's script, shared by every instance.
struct Script
{
    std::mutex lock; // guards the members below
    QVariantList ports;
    // One count per entry of ports, at the same index. It is kept apart so that counting down
    // leaves the scripted maps as the test gave them.
    QList<int> failingReads;
    QStringList calls;
    std::int32_t instances = 0;
};

// A function-local static is built on first use, so the order in which globals are set up does not
// matter. The lock is not taken here; callers take it around their access.
Script &script()
{
    static Script shared;
    return shared;
}

// The scripted port with this address, or -1. Caller holds the lock.
int scriptedPort(const QByteArray &address)
{
    const QVariantList &ports = script().ports;
    for (int index = 0; index < ports.size(); ++index) {
        // Addresses must match byte for byte. If two entries share an address, the lower index
        // wins.
        if (ports.at(index).toMap().value(QStringLiteral("InfoAddress")).toByteArray() == address)
            return index;
    }
    return -1;
}

// Takes the lock itself, and std::mutex cannot be locked twice by one thread, so callers must not
// hold it. A port of -1 logs nothing; port 0 with "Open" gives the line "0 Open".
void logCall(int port, const QString &call)
{
    if (port < 0)
        return;
    const std::lock_guard<std::mutex> guard(script().lock);
    script().calls.append(QStringLiteral("%1 %2").arg(port).arg(call));
}

// One interface object: the table pointer first, as COM wants it.
struct Interface
{
    const MVXXIOInterfaceVtbl *table;
    Instance *instance;
};

// One reference count covers three faces: the instance itself, whose first field is the unknown
// table, and the two embedded interfaces. MVXPlugInCreateInstance fills the fields by position, so
// their order matters there.
struct Instance
{
    const MVXIUnknownVtbl *table;
    int references = 1;
    Interface printer;
    Interface portList;
    // Printer I/O state.
    bool initialized = false;
    bool open = false;
    QByteArray status;
    // Stays empty until the first write, so a read before it gets 0 bytes while status already
    // holds the address.
    QByteArray lastWritten;
    MVXXIOStatusCallback callback = nullptr;
    void *context = nullptr;
    int scripted = -1; // the scripted port's index
    // Port-list state.
    QVariantMap parameters;
    QVariantMap list;
};

Instance *instanceOf(void *interface)
{
    return static_cast<Interface *>(interface)->instance;
}

std::uint32_t addRef(void *self)
{
    return ++static_cast<Instance *>(self)->references;
}

std::uint32_t release(void *self)
{
    Instance *instance = static_cast<Instance *>(self);
    const int left = --instance->references;
    if (left == 0)
        delete instance;
    return static_cast<std::uint32_t>(left);
}

// Compares ids as text and hands out the address of the matching part. On -2 the caller's pointer
// is left untouched and no reference is added.
std::int32_t queryInterface(void *self, const char *id, void **interface)
{
    Instance *instance = static_cast<Instance *>(self);
    if (interface == nullptr || id == nullptr)
        return -2;
    if (std::strcmp(id, MVXXIOPrnInterfaceID) == 0)
        *interface = &instance->printer;
    else if (std::strcmp(id, MVXXIOPrnInfoInterfaceID) == 0)
        *interface = &instance->portList;
    else if (std::strcmp(id, MVXIUnknownInterfaceID) == 0)
        *interface = instance;
    else
        return -2;
    // The pointer handed out holds its own reference: after creation (1) and one query (2), two
    // releases free the instance, through whichever interface they come.
    addRef(instance);
    return 0;
}

const MVXIUnknownVtbl unknownTable{nullptr, &queryInterface, &addRef, &release};

void report(Instance *instance, std::int32_t status, const char *text)
{
    if (instance->callback != nullptr)
        instance->callback(instance->context, status, text);
}

std::int32_t interfaceRelease(void *interface)
{
    return static_cast<std::int32_t>(release(instanceOf(interface)));
}

// A refused call changes nothing. The address bytes are copied, while the callback and its context
// are kept as bare pointers and must stay valid for as long as the port is opened and closed.
std::int32_t printerInitialize(void *interface, std::int32_t version, const MVXXIOSetup *setup)
{
    Instance *instance = instanceOf(interface);
    if (version != MVXXIOVersion || setup == nullptr || setup->portAddress == nullptr)
        return -2;
    instance->status = QByteArray(reinterpret_cast<const char *>(setup->portAddress->bytes),
                                  static_cast<qsizetype>(setup->portAddress->length));
    instance->callback = setup->statusCallback;
    instance->context = setup->context;
    instance->initialized = true;
    const std::lock_guard<std::mutex> guard(script().lock);
    // The search uses status, which holds the address at this point, so it must follow the
    // assignment above. The index is not looked up again later, so a script has to be in place
    // before this call.
    instance->scripted = scriptedPort(instance->status);
    return 0;
}

std::int32_t printerTerminate(void *interface)
{
    instanceOf(interface)->initialized = false;
    return 0;
}

std::int32_t printerOpen(void *interface)
{
    Instance *instance = instanceOf(interface);
    instance->open = true;
    logCall(instance->scripted, QStringLiteral("Open"));
    // logCall has already let go of the lock, so the callback may ask for the call log without
    // blocking.
    report(instance, 1, "open");
    return 0;
}

std::int32_t printerClose(void *interface)
{
    Instance *instance = instanceOf(interface);
    instance->open = false;
    logCall(instance->scripted, QStringLiteral("Close"));
    report(instance, 0, "close");
    return 0;
}

std::int32_t printerPlain(void *interface)
{
    return instanceOf(interface)->open ? 0 : -3;
}

std::int32_t printerWrite(void *interface, const void *bytes, std::uint64_t *count)
{
    Instance *instance = instanceOf(interface);
    if (!instance->open)
        return -3;
    if (bytes == nullptr || count == nullptr)
        return -2;
    if (instance->scripted >= 0) {
        // Logged as lower-case hex: the bytes 1B 40 become "Write 1b40". lastWritten stays empty,
        // so a read on a scripted port returns 0 bytes.
        const QByteArray written(static_cast<const char *>(bytes), static_cast<qsizetype>(*count));
        logCall(instance->scripted, QStringLiteral("Write ") + QString::fromLatin1(written.toHex()));
        return 0;
    }
    instance->lastWritten = QByteArray(static_cast<const char *>(bytes), static_cast<qsizetype>(*count));
    instance->status = instance->lastWritten;
    return 0;
}

std::int32_t printerFlush(void *interface, std::uint8_t flag)
{
    // Logged before the open check, so a flush on a closed scripted port shows in the log even
    // though it answers -3.
    logCall(instanceOf(interface)->scripted, QStringLiteral("Flush %1").arg(flag));
    return printerPlain(interface);
}

std::int32_t printerTab(void *interface)
{
    logCall(instanceOf(interface)->scripted, QStringLiteral("Tab"));
    return printerPlain(interface);
}

// A scripted port's status read: its block as it stands, at most the 2048
// bytes of a status buffer.
std::int32_t scriptedStatus(int port, void *buffer)
{
    // Must come before the lock below, which logCall takes too. A read that is going to fail is
    // logged as well.
    logCall(port, QStringLiteral("Status"));
    const std::lock_guard<std::mutex> guard(script().lock);
    int &failing = script().failingReads[port];
    // With 2, two reads answer -5 and the third succeeds; -1 is not counted down and so keeps
    // failing.
    if (failing != 0) {
        if (failing > 0)
            --failing;
        return -5;
    }
    const QByteArray block = script().ports.at(port).toMap().value(QStringLiteral("status")).toByteArray();
    // No length byte is put in front, unlike the unscripted answer, and a short block leaves the
    // rest of the buffer as it was.
    std::memcpy(buffer, block.constData(), std::min<qsizetype>(block.size(), 2048));
    return 0;
}

std::int32_t printerStatus(void *interface, void *buffer)
{
    Instance *instance = instanceOf(interface);
    if (!instance->open)
        return -3;
    if (buffer == nullptr)
        return -2;
    if (instance->scripted >= 0)
        return scriptedStatus(instance->scripted, buffer);
    // Capped so that the length fits its one byte: after a 300-byte write the answer is 255 and
    // the first 255 bytes. The buffer needs room for 256 bytes.
    const auto length = static_cast<std::uint8_t>(std::min<qsizetype>(instance->status.size(), 255));
    auto *out = static_cast<std::uint8_t *>(buffer);
    out[0] = length;
    std::memcpy(out + 1, instance->status.constData(), length);
    return 0;
}

std::int32_t printerRead(void *interface, void *buffer, std::uint64_t *count)
{
    Instance *instance = instanceOf(interface);
    if (!instance->open)
        return -3;
    if (buffer == nullptr || count == nullptr)
        return -2;
    // The bytes are not used up, so a second read returns them again. With 5 bytes written and a
    // count of 100, 5 are copied and count becomes 5.
    const std::uint64_t length = std::min<std::uint64_t>(*count, instance->lastWritten.size());
    std::memcpy(buffer, instance->lastWritten.constData(), length);
    *count = length;
    return 0;
}

std::int32_t printerGetInfo(void *interface, MVXXIOInfo *info)
{
    if (!instanceOf(interface)->open)
        return -3;
    if (info == nullptr)
        return -2;
    *info = MVXXIOInfo{2, 1, {}};
    return 0;
}

// Gives functions of different signatures one slot type. The caller must cast a slot back to the
// function's real signature before calling it.
template<typename Fn>
MVXXIOSlot slotOf(Fn fn)
{
    return reinterpret_cast<MVXXIOSlot>(fn);
}

MVXXIOInterfaceVtbl printerTable()
{
    MVXXIOInterfaceVtbl table{};
    table.entries[MVXXIOPrnRelease] = slotOf(&interfaceRelease);
    table.entries[MVXXIOPrnInitialize] = slotOf(&printerInitialize);
    table.entries[MVXXIOPrnTerminate] = slotOf(&printerTerminate);
    table.entries[MVXXIOPrnOpen] = slotOf(&printerOpen);
    table.entries[MVXXIOPrnClose] = slotOf(&printerClose);
    table.entries[MVXXIOPrnCancel] = slotOf(&printerPlain);
    table.entries[MVXXIOPrnWrite] = slotOf(&printerWrite);
    table.entries[MVXXIOPrnFlush] = slotOf(&printerFlush);
    table.entries[MVXXIOPrnTab] = slotOf(&printerTab);
    table.entries[MVXXIOPrnStatus] = slotOf(&printerStatus);
    table.entries[MVXXIOPrnRead] = slotOf(&printerRead);
    table.entries[MVXXIOPrnGetInfo] = slotOf(&printerGetInfo);
    return table;
}

std::int32_t listInitialize(void *interface, std::int32_t version, const QVariantMap *parameters)
{
    if (version != MVXXIOVersion || parameters == nullptr)
        return -2;
    instanceOf(interface)->parameters = *parameters;
    return 0;
}

std::int32_t listTerminate(void *interface)
{
    instanceOf(interface)->parameters.clear();
    return 0;
}

// A script wins over the parameters. The result belongs to the instance and holds until the next
// GetList or the last release; with no printers it is a map with an empty list, not null.
const QVariantMap *listGetList(void *interface)
{
    Instance *instance = instanceOf(interface);
    QVariantList printers;
    {
        const std::lock_guard<std::mutex> guard(script().lock);
        if (!script().ports.isEmpty()) {
            for (const QVariant &port : std::as_const(script().ports)) {
                QVariantMap entry = port.toMap();
                entry.remove(QStringLiteral("status"));
                entry.remove(QStringLiteral("failingStatusReads"));
                printers.append(entry);
            }
            instance->list = {{QStringLiteral("InfoPrinterList"), printers}};
            return &instance->list;
        }
    }
    const QVariantList wanted = instance->parameters.value(QStringLiteral("InfoPrinterList")).toList();
    for (const QVariant &entry : wanted) {
        const QVariantMap printer = entry.toMap();
        printers.append(QVariantMap{{QStringLiteral("InfoPrinterName"), printer.value(QStringLiteral("InfoPrinterName"))},
                                    {QStringLiteral("InfoAddress"), printer.value(QStringLiteral("InfoAddress")).toByteArray()},
                                    {QStringLiteral("InfoIOXType"), 1},
                                    {QStringLiteral("InfoBiDType"), 1}});
    }
    instance->list = {{QStringLiteral("InfoPrinterList"), printers}};
    return &instance->list;
}

MVXXIOInterfaceVtbl portListTable()
{
    MVXXIOInterfaceVtbl table{};
    table.entries[MVXXIOPrnInfoRelease] = slotOf(&interfaceRelease);
    table.entries[MVXXIOPrnInfoInitialize] = slotOf(&listInitialize);
    table.entries[MVXXIOPrnInfoTerminate] = slotOf(&listTerminate);
    table.entries[MVXXIOPrnInfoGetList] = slotOf(&listGetList);
    return table;
}

// Instances keep pointers to these tables, so they need static storage. They are filled while the
// image loads, before dlsym can hand out the create function.
const MVXXIOInterfaceVtbl printerInterfaceTable = printerTable();
const MVXXIOInterfaceVtbl portListInterfaceTable = portListTable();

} // namespace

XIO_EXPORT void *MVXPlugInCreateInstance(const char *typeID)
{
    if (typeID == nullptr || std::strcmp(typeID, MVXXIOPlugInType) != 0)
        return nullptr;
    {
        const std::lock_guard<std::mutex> guard(script().lock);
        ++script().instances;
    }
    // The caller owns the one reference set here. Both interfaces start empty because they need
    // the instance's address, which exists only after new.
    auto *instance = new Instance{&unknownTable, 1, {}, {}, false, false, {}, {}, nullptr, nullptr, -1, {}, {}};
    instance->printer = {&printerInterfaceTable, instance};
    instance->portList = {&portListInterfaceTable, instance};
    return instance;
}

XIO_EXPORT void XIOStandinScriptPorts(const QVariantList *ports)
{
    const std::lock_guard<std::mutex> guard(script().lock);
    script().ports = ports != nullptr ? *ports : QVariantList();
    // Rebuilt in step with ports, so that an index found by scriptedPort fits both lists. A port
    // without the key gets 0 and does not fail.
    script().failingReads.clear();
    for (const QVariant &port : std::as_const(script().ports))
        script().failingReads.append(port.toMap().value(QStringLiteral("failingStatusReads")).toInt());
    script().calls.clear();
    script().instances = 0;
}

XIO_EXPORT std::uint64_t XIOStandinCallLog(void *buffer, std::uint64_t size)
{
    const std::lock_guard<std::mutex> guard(script().lock);
    const QByteArray log = script().calls.join(QLatin1Char('\n')).toUtf8();
    // Copies no terminating zero. For the calls "0 Open" and "0 Tab" the size is 12: 6, 1 for the
    // line break, and 5.
    if (buffer != nullptr)
        std::memcpy(buffer, log.constData(), std::min<std::uint64_t>(size, std::uint64_t(log.size())));
    return std::uint64_t(log.size());
}

XIO_EXPORT std::int32_t XIOStandinInstanceCount()
{
    const std::lock_guard<std::mutex> guard(script().lock);
    return script().instances;
}
