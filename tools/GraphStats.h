#pragma once
// The twelve statistics graphs: their titles and menu entries, the table of their
// windows' data, the statistics computed from the robot table, the cost settings
// and the internet population files, and the feed that hands them to the windows.
//
// A graph's data (grafico::GraphStore) lives from the first opening of the graph
// until the program ends; a closed window goes on receiving points. The program
// shows the windows; everything they plot is computed and stored here.

#include "tools/grafico.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Form1 {

constexpr int GraphCount = 12;
constexpr int GraphNameListUpper = 30;        // the species names of a feed: 29 at most
constexpr int InternetGraphNameListUpper = 50;
constexpr int InternetGraphSeries = 30;       // internet names plotted

// A graph of the graph menu: its number, the window's title, the menu key and text.
struct GraphEntry {
  std::int16_t Number;
  const char* Title;
  const char* Key;
  const char* MenuText;
};
// In the order of the menu: graphs 1, 2, 8, 3, 4, 5, 6, 7, 9, 10, 11, 12.
extern const std::array<GraphEntry, GraphCount> GraphMenu;
// "Reset all graphs" and its question.
constexpr const char* ResetGraphsKey = "resgraph";
constexpr const char* ResetGraphsText = "Reset all graphs";
constexpr const char* ResetGraphsQuestion = "Are you sure you want to reset graphs?";

// Entry k (1..12): the data of graph window k once the graph was opened; entry 0 is
// not used. An entry, once set, stays set.
extern std::array<std::unique_ptr<grafico::GraphStore>, GraphCount + 1> GraphWindows;

// Internet species names in the order they first appeared, for the whole run; graph
// 12 plots slots 1..30.
extern std::array<std::string, InternetGraphNameListUpper + 1> InternetGraphNames;

// The statistics of one feed: the species names (numbered 1..29 in slot order of
// their first robot; robots of later names go to row 0, which no graph plots) and
// per row 0..30 the value of each graph 1..12. Rows 1..6 of graph 10 are its six
// cost-regulation values.
struct GraphStatistics {
  std::array<std::string, GraphNameListUpper + 1> Names;
  std::array<std::array<float, GraphCount + 1>, GraphNameListUpper + 1> Values{};
};

// The series of graph 10, rows 1..6.
extern const std::array<const char*, 6> CostGraphSeries;

// Fills `stats` (which must start empty) for graph n, or for every graph when n is
// 0. A graph computed alone and the all-graphs computation round graphs 9 and 10
// differently, as the windows always have.
void CalcGraphStats(GraphStatistics& stats, int n);

// Graph n's data, created and emptied when the graph has none yet; nullptr for a
// number outside 1..12. The opening of a graph without its window.
grafico::GraphStore* EnsureGraph(int n);

// Computes the statistics and adds a point to graph n, or to every graph when n is
// 0; any other number outside 1..12 does nothing. Graph 12 (and the all-graphs
// feed, with or without a graph 12) writes the own population file and reads every
// population file afresh after its figures are taken, so it lags one feed.
void FeedGraph(int n);

// The graphs `graphs` fed in increasing order, each as FeedGraph would feed it
// alone, from one look at the robot table: what the main loop does every graph
// interval. Numbers outside 1..12 are left out.
void FeedGraphs(std::span<const int> graphs);

// Empties every graph that has data.
void ResetGraphs();

}  // namespace Form1
