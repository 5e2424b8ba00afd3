#pragma once

#include <cstdint>
#include <wchar.h>

// Test hooks of the stand-in system-configuration service libkzsysapi.so.1.
//
// Items come from the JSON file named by KZSYSAPI_STANDIN_ITEMS, read at every search so that
// several processes see the same ones: an array of
//   {"name": text, "alias": text, "expert": text, "bag": false (optional: the item is then an
//    object without the bag interface), "properties": {"0x1000A000": {"text": "..."}, ...}}
// with value kinds "text", "uint32", "int32", "bool" and "guid" ("{...}" braced form). Name,
// alias and expert are the tags 0x101D000, 0x101F000 and 0x101E000.
extern "C" {
// COM objects of the stand-in alive now.
int32_t kzsysapistandin_liveObjects(void);
// The next `times` calls of kzsysInstantiateFramework<which> (2 or 3) answer `result`; a result
// that is not negative comes without an object.
void kzsysapistandin_failInstantiate(int32_t which, int32_t result, int32_t times);
// Calls of kzsysInstantiateFramework<which> so far.
int32_t kzsysapistandin_instantiations(int32_t which);
// Every search answers `result` while it is not 0.
void kzsysapistandin_failSearch(int32_t result);
// Every search of this process waits while the file `gate` exists (at most 30 s), with the file
// "<gate>.held" made while it waits, so that another process can act while a caller is inside
// a search. Null or "" lets searches through.
void kzsysapistandin_holdSearches(const char* gate);
// Every read of `tag` answers `result` while it is not 0.
void kzsysapistandin_failTagRead(uint32_t tag, int32_t result);
// Every bag's SetString of `tag` answers `result` while it is not 0.
void kzsysapistandin_failSetString(uint32_t tag, int32_t result);
// Distinct notification handlers passed to RegisterNotification since the last reset.
int32_t kzsysapistandin_notificationHandlers(void);
// The text under `tag` of the last search's filter, exactly as the client sent it, in `text`
// (at most size - 1 wide characters and a NUL); its length, or -1 when the filter held none.
int32_t kzsysapistandin_lastFilterText(uint32_t tag, wchar_t* text, int32_t size);
// Clears every injected failure and the call counts.
void kzsysapistandin_reset(void);
}
