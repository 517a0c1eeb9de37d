// Every row of every table of every database under a folder (a map: its own tables, its layers and
// their registers), with each table's definition, so that a test can tell a map left exactly as it
// was from one a failure changed. Read through the table layer, which finishes first what a killed
// commit group left.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace db_faults {

// "<folder relative to the root>/<table>" -> its rows, sorted, each its values joined by '|'; the
// definitions as the rows of "<folder>/sqlite_master"; a layer's "<folder>/Layer.bin" (its counters
// of numbers) as its 32-bit words, "<offset>|<value>".
using Digest = std::map<std::string, std::vector<std::string>>;

// `ignored` names columns as "<table>.<column>" whose values are left out (a time of day that two
// runs cannot share), and "Layer.bin.guid" the GUIDs of the layers (two maps made apart).
Digest digestOf(const std::filesystem::path& root, const std::set<std::string>& ignored = {});

// The tables two digests hold otherwise, one a line with their row counts; empty when equal.
std::string differences(const Digest& found, const Digest& expected);

}  // namespace db_faults
