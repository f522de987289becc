// The exported colour engines and the table composition.
#include "quillon/quillon.h"

#include "CscComposer.h"
#include "LatticeBuilder.h"
#include "LatticeTransform.h"
#include "common/ExportGuard.h"
#include "hbc2/Hbc2Status.h"

using namespace quillon;
using namespace quillon::colour;

namespace {

// A null table gives an empty span whatever the length says, so the length is not applied to a
// null pointer.
std::span<const uint8_t> tableBytes(uint32_t length, const void *table)
{
    return table ? std::span<const uint8_t>(static_cast<const uint8_t *>(table), length) : std::span<const uint8_t>();
}

// Gives null when the instance belongs to the other engine. The builder lays the two out
// differently (csc1 stores 4 values a point, csc2 one per output), so an instance must be run by
// the engine it was built for.
LatticeState *stateOf(void *instance, Engine engine)
{
    LatticeState *state = LatticeTransform::stateOf(instance);
    return state && state->engine == engine ? state : nullptr;
}

uint32_t create(Engine engine, uint32_t tableLength, const void *table, uint32_t flags, void *instance,
                uint32_t instanceSize)
{
    return guardValue<uint32_t>(0, [&] {
        // A null instance is passed on: the builder then returns the size needed and writes
        // nothing. 0 means a null or refused table, or an instance that is too small.
        return table ? LatticeBuilder::create(engine, tableBytes(tableLength, table), flags, instance, instanceSize) : 0;
    });
}

int32_t transform(Engine engine, void *instance, const void *source, const uint8_t *mask, uint32_t count,
                  void *destination)
{
    LatticeState *state = stateOf(instance, engine);
    // Null buffers are accepted when count is 0. The mask is not tested here, and the csc2 export
    // passes null for it.
    if (!state || ((!source || !destination) && count > 0))
        return hbc2::kFailed;
    LatticeTransform::run(*state, source, mask, count, destination);
    return hbc2::kOk;
}

} // namespace

extern "C" {

uint32_t hbc2_create_csc1(uint32_t tableLength, const void *table, uint32_t flags, void *instance,
                          uint32_t instanceSize)
{
    return create(Engine::Csc1, tableLength, table, flags, instance, instanceSize);
}

uint32_t hbc2_query_csc1_hint(const void *instance)
{
    const LatticeState *state = stateOf(const_cast<void *>(instance), Engine::Csc1);
    // These are the flags the builder kept, which can differ from those given to create: asking
    // for 16-bit input or output adds kHighQuality.
    return state ? state->flags : 0;
}

void hbc2_set_csc1_rgb(void *instance, uint32_t layout)
{
    if (LatticeState *state = stateOf(instance, Engine::Csc1))
        LatticeTransform::setLayout(*state, layout);
}

int32_t hbc2_xform_csc1(void *instance, const void *source, const uint8_t *mask, uint32_t count, void *destination)
{
    return transform(Engine::Csc1, instance, source, mask, count, destination);
}

// The instance lies in memory the caller supplied, so there is nothing to release.
void hbc2_free_csc1(void)
{
}

uint32_t hbc2_create_csc2(uint32_t tableLength, const void *table, uint32_t flags, void *instance,
                          uint32_t instanceSize)
{
    return create(Engine::Csc2, tableLength, table, flags, instance, instanceSize);
}

uint32_t hbc2_query_csc2_hint(const void *instance)
{
    const LatticeState *state = stateOf(const_cast<void *>(instance), Engine::Csc2);
    return state ? state->flags : 0;
}

void hbc2_set_csc2_rgb(void *instance, uint32_t layout)
{
    if (LatticeState *state = stateOf(instance, Engine::Csc2))
        LatticeTransform::setLayout(*state, layout);
}

int32_t hbc2_xform_csc2(void *instance, const void *source, uint32_t count, void *destination)
{
    return transform(Engine::Csc2, instance, source, nullptr, count, destination);
}

void hbc2_free_csc2(void)
{
}

// Meant to be called twice: without a work area it sets destination->length and returns the work
// area's size, then with both buffers it composes. 0 means failure in either call.
uint32_t hbc2_compose_csc(const hbc2t_buffer *csc1, const hbc2t_buffer *controller, hbc2t_buffer *destination,
                          uint32_t destinationGrid, void *workArea, uint32_t workAreaSize)
{
    return guardValue<uint32_t>(0, [&]() -> uint32_t {
        if (!csc1 || !csc1->data || !controller || !controller->data || !destination)
            return 0;
        CscComposer composer(std::span<const uint8_t>(csc1->data, csc1->length),
                             std::span<const uint8_t>(controller->data, controller->length), destinationGrid);
        uint32_t destinationSize = 0;
        uint32_t workSize = 0;
        if (composer.getCompDestSize(destinationSize) != hbc2::kOk
            || composer.getCompInstanceSize(workSize) != hbc2::kOk)
            return 0;
        // The length is the buffer's capacity on entry and the table's size on return, so it must
        // be read before it is overwritten. It is already changed if a later step fails.
        const uint32_t capacity = destination->length;
        destination->length = destinationSize;
        if (!workArea)
            return workSize;
        if (!destination->data)
            return 0;
        const std::span<uint8_t> out(destination->data, capacity);
        return composer.compose(out, static_cast<uint8_t *>(workArea), workAreaSize) == hbc2::kOk ? workSize : 0;
    });
}

} // extern "C"
