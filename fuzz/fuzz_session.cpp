#include "FuzzSupport.h"
#include "history/session/SessionFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A kept state file is read at every start: whatever it holds is refused or in range.
    auto result = mimora::DecodeSession(mimora::FuzzInput(data, size));
    if (auto *record = std::get_if<mimora::SessionRecord>(&result)) {
        if (record->field.selectedCaption >= record->field.captions.size() ||
            record->field.captions.isEmpty())
            __builtin_trap();
        // What was read writes back to the same record.
        auto again = mimora::DecodeSession(mimora::EncodeSession(*record));
        if (!std::holds_alternative<mimora::SessionRecord>(again) ||
            !(std::get<mimora::SessionRecord>(again) == *record))
            __builtin_trap();
    }
    return 0;
}
