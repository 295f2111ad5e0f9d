#include "core/base/PropertyList.h"
#include "core/settings/Preferences.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace quellin;

namespace {

// Every preference read, as the application makes them, over the file's keys.
void readPreferences(const PlistDictionary& dictionary) {
    MemoryPreferenceStore store;
    for (const auto& [key, value] : dictionary) {
        store.setValue(key, value);
    }
    const Preferences preferences(store);
    (void)preferences.otherWayIn();
    (void)preferences.cardAddress();
    (void)preferences.rehearsedAt();
    (void)preferences.notifyProblems();
    (void)preferences.announcedUpdate();
    (void)preferences.restartTailscale();
    (void)preferences.lastTailscaleRecovery();
    (void)preferences.announcedProblems();
    (void)preferences.acceptedWarnings();
    if (const auto deposited = preferences.keyDepositedAt()) {
        // Only a time after 1970 counts as a deposit.
        FUZZ_CHECK(deposited->time_since_epoch() > Time::duration::zero());
    }
}

// The date as XML holds it: whole seconds, within the 32-bit seconds around 2001 libplist keeps,
// short of the two extremes (which read as no date).
Time writtenDate(Time date) {
    using std::chrono::seconds;
    const Time appleEpoch{seconds{978'307'200}};
    const Time earliest = appleEpoch + seconds{std::numeric_limits<std::int32_t>::min() + 1};
    const Time latest = appleEpoch + seconds{std::numeric_limits<std::int32_t>::max() - 1};
    return std::clamp(Time{std::chrono::floor<seconds>(date)}, earliest, latest);
}

// Whether `reread` is what writing `original` as XML can keep: everything, dates as above.
bool keptWhenWritten(const PlistValue& original, const PlistValue& reread) {
    if (const auto* date = original.as<Time>()) {
        const auto* rereadDate = reread.as<Time>();
        return rereadDate != nullptr && *rereadDate == writtenDate(*date);
    }
    if (const auto* real = original.as<double>(); real != nullptr && std::isnan(*real)) {
        const auto* rereadReal = reread.as<double>();
        return rereadReal != nullptr && std::isnan(*rereadReal);
    }
    if (const auto* array = original.as<PlistArray>()) {
        const auto* rereadArray = reread.as<PlistArray>();
        return rereadArray != nullptr &&
               std::equal(array->begin(), array->end(), rereadArray->begin(), rereadArray->end(),
                          keptWhenWritten);
    }
    if (const auto* dictionary = original.as<PlistDictionary>()) {
        const auto* rereadDictionary = reread.as<PlistDictionary>();
        return rereadDictionary != nullptr &&
               std::equal(dictionary->begin(), dictionary->end(), rereadDictionary->begin(),
                          rereadDictionary->end(), [](const auto& a, const auto& b) {
                              return a.first == b.first && keptWhenWritten(a.second, b.second);
                          });
    }
    return original == reread;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = parsePropertyList(fuzz::text(data, size));
    if (!value) {
        return 0;
    }
    (void)value->numberTruth();
    const auto* dictionary = value->as<PlistDictionary>();
    if (dictionary == nullptr) {
        return 0;
    }
    readPreferences(*dictionary);
    // Text with a NUL could not be written back; the reader refuses such lists.
    FUZZ_CHECK(!holdsNul(*value));

    // The preferences store writes back what it read: the written file must read as the
    // same dictionary, or a change to one key would alter the others.
    const auto written = xmlPropertyList(*dictionary);
    const auto reread = parsePropertyList(written);
    FUZZ_CHECK(reread.has_value() && keptWhenWritten(*value, *reread));
    return 0;
}
