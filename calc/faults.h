// Every fault that the calculations report, each a value: the kind that decides what a
// front end does with it (the command line's exit status), the field or option at fault,
// the icon of its message box and its text, all in one table. The texts of the dialog's
// own faults are the calculator's, word for word, each ending in a tab as its message
// boxes show them; the command line shows them without it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace calc {

enum class MessageIcon { kWarning, kError };

enum class Fault {
  kNone,
  kBadData,
  kBadKey,
  kOnly16,
  kOnly32,
  kBadAction,
  kBadKeyLength,
  kBadMethod,
  kBadIv,
  kEngineRefused,
  kBadValueKey,
  kBadPvk,
  kBadCardPan,
  kBadExpiry,
  kBadServiceCode,
  kBadPvki,
  kBadTable,
  kBadValidation,
  kBadOffset,
  kBadKsn,
  kCounterOnes,
  kZeroCounter,
  kBadDukptKey,
  kBadEmvKey,
  kBadEmvPan,
  kBadEmvOption,
  kBadDiversification,
  kBadArqc,
  kBadArc,
  kBadCsu,
  kBadKbpk,
  kBadWrappedKey,
  kBadKeyBlockFill,
  kBlockVersion,
  kBlockLength,
  kBlockHeader,
  kBlockMac,
  kBlockKeyLength,
  kBadMacData,
  kBadMacAlgorithm,
  kBadPadding,
  kBadPinFormat,
  kBadPin,
  kBadPan,
  kBadFill,
  kBadPinBlock,
  kControlField,
  kPinLength,
  kPinDigit,
  kPanMismatch,
  kFillFault,
  kClearFillFault,
  kExpiryNoDate,
  kEmptyArqcData,
  kBlockUsage,
  kBlockAlgorithm,
  kBlockModeOfUse,
  kBlockKeyVersion,
  kBlockExportability,
  kBlockOptionalBlocks,
  kBlockPayload,
  kBlockKeyAlgorithm,
  kBlockCheckValue,
  kBadAesKey,
  kBadAesData,
  kBadAesIv,
  kBadAesDukptKey,
  kBadAesKsn,
  kAesCounterOnes,
};

enum class FaultKind {
  kNone,
  kNotice,     // said, and the calculation goes on (a longer key cut)
  kData,       // the data or the key (or the PIN, the block read, the key to wrap) is unfit
  kOption,     // another value it was given (a PAN, a KSN, an IV, a fill) is unfit
  kSelection,  // a selection outside its choices: it stops
  kRefusal,    // the input is well formed, and the answer is no (a MAC that does not match)
};

struct FaultEntry {
  Fault fault;
  FaultKind kind;
  MessageIcon icon;
  std::string_view field;  // the field or option at fault, as a person names it
  std::string_view text;
};

// clang-format off
inline constexpr FaultEntry kFaultTable[] = {
    {Fault::kNone, FaultKind::kNone, MessageIcon::kWarning, "", ""},
    {Fault::kBadData, FaultKind::kData, MessageIcon::kWarning, "Data",
     "Please properly define field Data.\t"},
    {Fault::kBadKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please properly define field Key.\t"},
    {Fault::kOnly16, FaultKind::kNotice, MessageIcon::kWarning, "Key",
     "Only left 16 symbols will be taken.\t"},
    {Fault::kOnly32, FaultKind::kNotice, MessageIcon::kWarning, "Key",
     "Only left 32 symbols will be taken.\t"},
    {Fault::kBadAction, FaultKind::kSelection, MessageIcon::kError, "action",
     "Undefinite action selected.\t"},
    {Fault::kBadKeyLength, FaultKind::kSelection, MessageIcon::kError, "key length",
     "Undefinite key length selected.\t"},
    {Fault::kBadMethod, FaultKind::kSelection, MessageIcon::kError, "chaining method",
     "Undefinite chaining method selected.\t"},
    {Fault::kBadIv, FaultKind::kOption, MessageIcon::kError, "IV",
     "Please properly define the IV.\t"},
    {Fault::kEngineRefused, FaultKind::kRefusal, MessageIcon::kError, "Key",
     "The cipher refused the key or the data; nothing was calculated.\t"},
    {Fault::kBadValueKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key as 32 hex digits: a double-length key.\t"},
    {Fault::kBadPvk, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key as 16, 32 or 48 hex digits.\t"},
    {Fault::kBadCardPan, FaultKind::kOption, MessageIcon::kWarning, "PAN",
     "Please define the PAN as 12 to 19 decimal digits.\t"},
    {Fault::kBadExpiry, FaultKind::kOption, MessageIcon::kWarning, "expiry date",
     "Please define the expiry date as 4 decimal digits.\t"},
    {Fault::kBadServiceCode, FaultKind::kOption, MessageIcon::kWarning, "service code",
     "Please define the service code as 3 decimal digits.\t"},
    {Fault::kBadPvki, FaultKind::kOption, MessageIcon::kWarning, "PVKI",
     "Please define the PVKI as one decimal digit.\t"},
    {Fault::kBadTable, FaultKind::kOption, MessageIcon::kWarning, "decimalisation table",
     "Please define the decimalisation table as 16 decimal digits.\t"},
    {Fault::kBadValidation, FaultKind::kOption, MessageIcon::kWarning, "validation data",
     "Please define the validation data as 1 to 16 hex digits, and the pad as one.\t"},
    {Fault::kBadOffset, FaultKind::kOption, MessageIcon::kWarning, "offset",
     "Please define the offset as 4 to 12 decimal digits.\t"},
    {Fault::kBadKsn, FaultKind::kOption, MessageIcon::kWarning, "KSN",
     "Please define the KSN as 20 hex digits.\t"},
    {Fault::kCounterOnes, FaultKind::kOption, MessageIcon::kWarning, "KSN",
     "The KSN's transaction counter has more than 10 one-bits: no device uses it.\t"},
    {Fault::kZeroCounter, FaultKind::kOption, MessageIcon::kWarning, "KSN",
     "The KSN's transaction counter is 0: there is no transaction key.\t"},
    {Fault::kBadDukptKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key as 32 hex digits: DUKPT keys are double-length.\t"},
    {Fault::kBadEmvKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key as 32 hex digits: EMV keys are double-length.\t"},
    {Fault::kBadEmvPan, FaultKind::kOption, MessageIcon::kWarning, "PAN",
     "Please define the PAN as 12 to 19 decimal digits and the PAN sequence number as 2.\t"},
    {Fault::kBadEmvOption, FaultKind::kOption, MessageIcon::kWarning, "option",
     "Option B is for a PAN of more than 16 digits; a shorter PAN takes option A.\t"},
    {Fault::kBadDiversification, FaultKind::kOption, MessageIcon::kWarning, "ATC",
     "Please define the ATC as 4 hex digits, or the diversification value as 16.\t"},
    {Fault::kBadArqc, FaultKind::kOption, MessageIcon::kWarning, "ARQC",
     "Please define the ARQC as 16 hex digits.\t"},
    {Fault::kBadArc, FaultKind::kOption, MessageIcon::kWarning, "ARC",
     "Please define the authorisation response code as 4 hex digits.\t"},
    {Fault::kBadCsu, FaultKind::kOption, MessageIcon::kWarning, "CSU",
     "Please define the CSU as 8 hex digits and the proprietary data as 0 to 16.\t"},
    {Fault::kBadKbpk, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key block protection key as 32 or 48 hex digits.\t"},
    {Fault::kBadWrappedKey, FaultKind::kData, MessageIcon::kWarning, "wrapped key",
     "Please define the key as 16, 32 or 48 hex digits, no longer than the KBPK.\t"},
    {Fault::kBadKeyBlockFill, FaultKind::kOption, MessageIcon::kWarning, "fill",
     "Please define the key block's fill as 12 hex digits (28 for a 32-digit key under version "
     "D).\t"},
    {Fault::kBlockVersion, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's version is not A, B, C or D.\t"},
    {Fault::kBlockLength, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's length field does not match its length, or it is not whole.\t"},
    {Fault::kBlockHeader, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's header is cut short: it has fewer than 16 characters.\t"},
    {Fault::kBlockMac, FaultKind::kRefusal, MessageIcon::kWarning, "key block",
     "The key block's MAC does not match: a wrong KBPK, or a changed block.\t"},
    {Fault::kBlockKeyLength, FaultKind::kRefusal, MessageIcon::kWarning, "key block",
     "The key block's key length does not fit its data: a wrong KBPK?\t"},
    {Fault::kBadMacData, FaultKind::kData, MessageIcon::kWarning, "Data",
     "Please define the data as hex digits in whole bytes.\t"},
    {Fault::kBadMacAlgorithm, FaultKind::kSelection, MessageIcon::kError, "MAC algorithm",
     "Undefinite MAC algorithm selected.\t"},
    {Fault::kBadPadding, FaultKind::kSelection, MessageIcon::kError, "padding",
     "Undefinite padding method selected.\t"},
    {Fault::kBadPinFormat, FaultKind::kSelection, MessageIcon::kError, "PIN block format",
     "Undefinite PIN block format selected.\t"},
    {Fault::kBadPin, FaultKind::kData, MessageIcon::kWarning, "PIN",
     "Please define the PIN as 4 to 12 decimal digits.\t"},
    {Fault::kBadPan, FaultKind::kOption, MessageIcon::kWarning, "PAN",
     "Please define the PAN as 13 to 19 decimal digits.\t"},
    {Fault::kBadFill, FaultKind::kOption, MessageIcon::kWarning, "fill",
     "Please define the fill as 14 digits less the PIN's: hex digits, A to F for format 3.\t"},
    {Fault::kBadPinBlock, FaultKind::kData, MessageIcon::kWarning, "PIN block",
     "Please define the PIN block as 16 hex digits.\t"},
    {Fault::kControlField, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's control field names another format: a wrong format or key?\t"},
    {Fault::kPinLength, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's PIN length is out of range (4 to 12): a wrong format or key?\t"},
    {Fault::kPinDigit, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's PIN digits are not decimal: a wrong key?\t"},
    {Fault::kPanMismatch, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's PIN digits do not fit this PAN: another PAN, or a wrong key?\t"},
    {Fault::kFillFault, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's fill is not its format's for this PAN: another PAN, or a wrong key?\t"},
    {Fault::kClearFillFault, FaultKind::kRefusal, MessageIcon::kError, "PIN block",
     "The block's fill is not its format's: a wrong format or key?\t"},
    {Fault::kExpiryNoDate, FaultKind::kOption, MessageIcon::kWarning, "expiry date",
     "The expiry date is no date: neither YYMM nor MMYY has a month of 01 to 12.\t"},
    {Fault::kEmptyArqcData, FaultKind::kData, MessageIcon::kWarning, "Data",
     "Please define the ARQC's data: at least one byte of hex digits.\t"},
    {Fault::kBlockUsage, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's usage is none of TR-31's for a DES or triple-DES key (B0-B2, C0, D0, D2, "
     "E0-E6, I0, K0-K3, M0-M8, P0, V0-V4), nor a proprietary one (a digit first).\t"},
    {Fault::kBlockAlgorithm, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's algorithm is not T (triple DES) or D (DES): versions A, B and C protect "
     "DES and triple-DES keys only.\t"},
    {Fault::kBlockModeOfUse, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's mode of use does not go with its usage in TR-31's table.\t"},
    {Fault::kBlockKeyVersion, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's key version is not two letters or digits.\t"},
    {Fault::kBlockExportability, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's exportability is not E, N or S.\t"},
    {Fault::kBlockOptionalBlocks, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's optional blocks do not fit their count or their lengths, or do not end "
     "the header at a whole block, or its reserved field is not 00.\t"},
    {Fault::kBlockPayload, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key block's encrypted key or MAC holds a character that is not a hex digit.\t"},
    {Fault::kBlockKeyAlgorithm, FaultKind::kData, MessageIcon::kWarning, "key block",
     "The key's length does not fit its algorithm: D (DES) takes 16 hex digits, T (triple DES) "
     "32 or 48.\t"},
    {Fault::kBlockCheckValue, FaultKind::kRefusal, MessageIcon::kWarning, "key block",
     "The key block's check value block (KC or KP) does not match its key or its KBPK: a "
     "changed block?\t"},
    {Fault::kBadAesKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the AES key as 32, 48 or 64 hex digits.\t"},
    {Fault::kBadAesData, FaultKind::kData, MessageIcon::kWarning, "Data",
     "Please define the data as whole blocks of 32 hex digits for AES.\t"},
    {Fault::kBadAesIv, FaultKind::kOption, MessageIcon::kError, "IV",
     "Please define the IV as 32 hex digits for AES.\t"},
    {Fault::kBadAesDukptKey, FaultKind::kData, MessageIcon::kWarning, "Key",
     "Please define the key as 32, 48 or 64 hex digits: an AES DUKPT key.\t"},
    {Fault::kBadAesKsn, FaultKind::kOption, MessageIcon::kWarning, "KSN",
     "Please define the KSN as 24 hex digits for AES DUKPT: the initial key ID and the "
     "counter.\t"},
    {Fault::kAesCounterOnes, FaultKind::kOption, MessageIcon::kWarning, "KSN",
     "The KSN's transaction counter has more than 16 one-bits: the standard allows none.\t"},
};
// clang-format on

constexpr const FaultEntry& EntryOf(Fault fault) {
  return kFaultTable[static_cast<std::size_t>(fault)];
}
constexpr std::string_view TextOf(Fault fault) { return EntryOf(fault).text; }
constexpr FaultKind KindOf(Fault fault) { return EntryOf(fault).kind; }

// The table is in the enumeration's order.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kFaultTable); ++i)
    if (static_cast<std::size_t>(kFaultTable[i].fault) != i) return false;
  return true;
}());

}  // namespace calc
