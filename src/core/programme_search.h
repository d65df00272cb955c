#pragma once

// Finding programmes by a part of their names in the transponder lists: the
// command line's find and the window's search box run this one search.

#include <string>
#include <vector>

#include "core/transponder_catalogue.h"

namespace mxv {

// One programme line that holds a text searched for.
struct ProgrammeHit {
  std::string Satellite;          // as the listing names it
  ListedTransponder Transponder;  // the line the programme is listed under
  int Band = 0;                   // index in kBandNames
  std::string Programme;          // UTF-8; a tab inside the name shown as a space
};

// A list that was to be searched and could not be read.
struct UnreadableList {
  std::string Satellite;
  std::string Reason;  // the system's words
};

struct ProgrammeSearch {
  std::vector<ProgrammeHit> Hits;
  std::vector<UnreadableList> Unreadable;  // in the order of the satellites
};

// The band index (kBandNames) that receives a transponder: the low band up to
// kLowBandTop, its polarisation V or H.
int BandOfTransponder(const ListedTransponder& transponder);

// The satellites of a listing that have a list: all but "unused" and
// "user-defined", in listing order.
std::vector<std::string> ListedSatellites(const std::vector<std::string>& satelliteNames);

// The place of a satellite in the listing (ReadSatelliteNames) by a name the
// user typed: the entry that is the name, else the first that is the name
// with letter case aside (Windows-1252). -1 for none, and for "unused" and
// "user-defined", which have no list.
int ListedSatelliteNamed(const std::vector<std::string>& satelliteNames, const std::string& name);

// Every programme line of the satellites' lists whose name holds one of the
// texts (UTF-8), letter case aside as Windows-1252 upper-cases letters (ä as
// Ä); an empty text holds nothing. The hits come by satellite in the order
// given, then by frequency, in list order among equal frequencies.
ProgrammeSearch FindProgrammes(TransponderCatalogue& catalogue,
                               const std::vector<std::string>& satellites,
                               const std::vector<std::string>& texts);

}  // namespace mxv
