#include "tools/GraphStats.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/PopulationFile.h"
#include "storage/stringops.h"
#include "tools/Flex.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Teleport.h"

#include <algorithm>
#include <bitset>
#include <exception>
#include <vector>

namespace Form1 {

const std::array<GraphEntry, GraphCount> GraphMenu = {{
    {1, "Populations", "pop", "Population graph"},
    {2, "Mutations (Species Average)", "avgmut", "Average mutations"},
    {8, "Mutations/DNA len (Species Average)", "avgmutlen", "Average mutations/DNA len"},
    {3, "Average Age (hundreds of cycles)", "avgage", "Average Age"},
    {4, "Offspring (Species Average)", "avgsons", "Average Descendents"},
    {5, "Energy (Species Average)", "avgnrg", "Average Energy"},
    {6, "DNA length (Species Average)", "avglen", "Average DNA length"},
    {7, "DNA Cond statements (Species Average)", "avgcond", "Average DNA conditions"},
    {9, "Total Energy/Species (x1000)", "simnrg", "Total Energy"},
    {10, "Auto Cost Stats", "autocost", "Dynamic Cost Stats"},
    {11, "Species Diversity", "speciesdiversity", "Species Diversity"},
    {12, "Internet Populations", "internetpopulation", "Internet Populations"},
}};

const std::array<const char*, 6> CostGraphSeries = {"Cost Multiplier", "Population / Target", "Upper Range",
                                                   "Lower Range",     "Zero Level",          "Reinstatement Level"};

std::array<std::unique_ptr<grafico::GraphStore>, GraphCount + 1> GraphWindows;
std::array<std::string, InternetGraphNameListUpper + 1> InternetGraphNames;

namespace {

enum Graph : int {
  Count = 1,
  Mutations = 2,
  Age = 3,
  Offspring = 4,
  Energy = 5,
  DnaLength = 6,
  Conditions = 7,
  MutationsPerLength = 8,
  TotalEnergy = 9,
  AutoCost = 10,
  Diversity = 11,
  Internet = 12,
};

using Row = std::array<float, GraphCount + 1>;

double RoundTo(double x, double scale) { return Numbers::RoundHalfEven(x * scale) / scale; }

// The distinct sub-species met by each species row in one computation. A set of
// every 16-bit number per row has no capacity to run out of; it is kept from one
// computation to the next and only the rows used are cleared.
class DiversityTable {
 public:
  // True when `subSpecies` is new to `row`.
  bool Add(int row, std::int16_t subSpecies) {
    auto& seen = rows_[static_cast<std::size_t>(row)];
    const auto bit = static_cast<std::size_t>(static_cast<std::uint16_t>(subSpecies));
    if (seen.test(bit)) return false;
    seen.set(bit);
    used_.set(static_cast<std::size_t>(row));
    return true;
  }
  void Clear() {
    for (std::size_t r = 0; r < rows_.size(); ++r)
      if (used_.test(r)) rows_[r].reset();
    used_.reset();
  }

 private:
  std::vector<std::bitset<65536>> rows_ = std::vector<std::bitset<65536>>(GraphNameListUpper + 1);
  std::bitset<GraphNameListUpper + 1> used_;
};

// What one pass over the robots adds up.
struct PassColumns {
  bool count = false;
  bool mutations = false;
  bool age = false;
  bool offspring = false;
  bool energy = false;
  bool dnaLength = false;
  bool conditions = false;
  bool mutationsPerLength = false;
  bool totalEnergy = false;
  bool roundTotalEnergy = false;
  bool diversity = false;
  bool Any() const {
    return count || mutations || age || offspring || energy || dnaLength || conditions || mutationsPerLength ||
           totalEnergy || diversity;
  }
};

// The graphs a computation is for. The all-graphs computation rounds graphs 9 and
// 10 as a graph computed alone does not; a set of graphs is computed as each alone.
struct Selection {
  std::bitset<GraphCount + 1> graphs;
  bool all = false;
  bool Has(int g) const { return all || graphs.test(static_cast<std::size_t>(g)); }
  bool Alone() const { return !all; }
};

Selection Select(int n) {
  Selection s;
  if (n == 0) s.all = true;
  else if (n >= 1 && n <= GraphCount) s.graphs.set(static_cast<std::size_t>(n));
  return s;
}

PassColumns ColumnsFor(const Selection& s) {
  PassColumns c;
  for (int g = Count; g <= MutationsPerLength; ++g) c.count = c.count || s.Has(g);
  c.mutations = s.Has(Mutations);
  c.age = s.Has(Age);
  c.offspring = s.Has(Offspring);
  c.energy = s.Has(Energy);
  c.dnaLength = s.Has(DnaLength);
  c.conditions = s.Has(Conditions);
  c.mutationsPerLength = s.Has(MutationsPerLength);
  c.totalEnergy = s.Has(TotalEnergy);
  c.roundTotalEnergy = s.all;
  c.diversity = s.Has(Diversity);
  return c;
}

// Sums are kept in 32-bit floats: every addition is rounded to one.
void Add(float& sum, double term) { sum = static_cast<float>(double{sum} + term); }

void RobotPass(GraphStatistics& stats, const PassColumns& c) {
  static DiversityTable diversity;
  diversity.Clear();
  const int last = std::min<int>(HighestRobotSlot, RobotTableSize - 1);
  const std::string* previousName = nullptr;
  int r = 0;
  for (int i = 1; i <= last; ++i) {
    const RobotRecord& rob = RobotTable[static_cast<std::size_t>(i)];
    if (rob.Exist == 0) continue;
    // Robots of a species often follow one another; a name once numbered (or
    // refused by a full list) keeps its row for the whole pass.
    if (previousName == nullptr || rob.FName != *previousName) r = Flex::NameIndex(rob.FName, stats.Names);
    previousName = &rob.FName;
    Row& v = stats.Values[static_cast<std::size_t>(r)];
    if (c.count) v[Count] += 1.0f;
    const int mutations = int{rob.OverallMutations} + int{rob.NewMutations};
    if (c.mutations) Add(v[Mutations], mutations);
    if (c.age) Add(v[Age], rob.Age / 100.0);
    if (c.offspring) Add(v[Offspring], rob.OffspringCount);
    if (c.energy) v[Energy] += rob.Nrg;
    if (c.dnaLength) Add(v[DnaLength], rob.DnaLength);
    if (c.conditions) Add(v[Conditions], rob.CondCount);
    // A slot without its DNA would divide by 0; it adds nothing here.
    if (c.mutationsPerLength && rob.DnaLength > 0) Add(v[MutationsPerLength], double(mutations) / rob.DnaLength);
    if (c.totalEnergy) {
      const double term = double{rob.Body * 10.0f + rob.Nrg} * 0.001;
      if (c.roundTotalEnergy) v[TotalEnergy] = static_cast<float>(RoundTo(double{v[TotalEnergy]} + term, 100));
      else Add(v[TotalEnergy], term);
    }
    if (c.diversity && diversity.Add(r, rob.SubSpecies)) {
      // The row's own count of sub-species is its value.
      v[Diversity] += 1.0f;
    }
  }
}

void CostStats(GraphStatistics& stats, bool alone) {
  using namespace CostIndex;
  const auto& costs = LiveSettings.Costs;
  const float target = costs[DynamicCostTargetPopulation];
  const std::int16_t population = costs[DynamicCostsIncludePlants] != 0
                                      ? Numbers::Clamp16(std::int64_t{TotalBots} + TotalVegs)
                                      : TotalBots;
  const auto relative = [target](double x) { return static_cast<float>(target == 0 ? x : x / target); };
  auto& rows = stats.Values;
  rows[1][AutoCost] = alone ? static_cast<float>(RoundTo(costs[CostMultiplier], 10000)) : costs[CostMultiplier];
  rows[2][AutoCost] = relative(population);
  rows[3][AutoCost] = static_cast<float>(1 + double{costs[DynamicCostsRangeU]} * 0.01);
  rows[4][AutoCost] = static_cast<float>(1 - double{costs[DynamicCostsRangeL]} * 0.01);
  rows[5][AutoCost] = relative(costs[BotNoCostThreshold]);
  rows[6][AutoCost] = relative(costs[CostReinstate]);
}

void InternetStats(GraphStatistics& stats) {
  const int count = std::clamp<int>(InternetSpeciesCount, 0, static_cast<int>(InternetSpeciesTable.size()));
  for (int j = 0; j < count; ++j) {
    const SpeciesRecord& sp = InternetSpeciesTable[static_cast<std::size_t>(j)];
    const int r = Flex::NameIndex(sp.Name, InternetGraphNames);
    if (r >= 1 && r <= InternetGraphSeries) Add(stats.Values[static_cast<std::size_t>(r)][Internet], sp.Population);
  }
}

// The own population file written into the population folder, then every file
// there read into InternetSpeciesTable. A file that cannot be written (a folder
// removed under the running program, a nickname that is no plain file name) leaves
// the others' figures to be read all the same.
void RefreshInternetPopulations() {
  const std::string fileName = IntOpts::InternetNickname + ".pop";
  if (stringops::IsPlainFileName(fileName)) {
    try {
      HDRoutines::WritePopulationFile("&#\\Transfers\\F1\\" + fileName);
    } catch (const std::exception&) {
    }
  }
  Teleport::ReadInternetPopulations();
}

void Calc(GraphStatistics& stats, const Selection& sel) {
  const PassColumns columns = ColumnsFor(sel);
  if (columns.Any()) RobotPass(stats, columns);
  const int names = Flex::NameCount(stats.Names);
  for (int g = Mutations; g <= MutationsPerLength; ++g) {
    if (!sel.Has(g)) continue;
    for (int r = 1; r <= names; ++r) {
      Row& v = stats.Values[static_cast<std::size_t>(r)];
      if (v[Count] != 0) v[g] = static_cast<float>(RoundTo(double{v[g]} / v[Count], 10));
    }
  }
  if (sel.Has(AutoCost)) CostStats(stats, sel.Alone());
  if (sel.Has(Internet)) InternetStats(stats);
}

// Feeds the selected graphs in increasing order from one computation.
void Feed(const Selection& sel) {
  // Kept between feeds, so that the names' texts keep their storage.
  static GraphStatistics stats;
  for (std::string& name : stats.Names) name.clear();
  for (auto& row : stats.Values) row.fill(0);
  Calc(stats, sel);
  const int names = Flex::NameCount(stats.Names);
  for (int k = 1; k <= GraphCount; ++k) {
    if (!sel.Has(k)) continue;
    if (k == Internet) RefreshInternetPopulations();
    grafico::GraphStore* graph = GraphWindows[static_cast<std::size_t>(k)].get();
    if (!graph) continue;
    if (k == AutoCost) {
      for (int r = 1; r <= 6; ++r) graph->SetValues(CostGraphSeries[r - 1], stats.Values[r][AutoCost]);
    } else if (k == Internet) {
      const int plotted = std::min<int>(InternetGraphSeries, Flex::NameCount(InternetGraphNames));
      for (int j = 1; j <= plotted; ++j) graph->SetValues(InternetGraphNames[j], stats.Values[j][Internet]);
    } else {
      for (int j = 1; j <= names; ++j) graph->SetValues(stats.Names[j], stats.Values[j][k]);
    }
  }
  // Every value of the feed is in before any window moves on.
  for (int k = 1; k <= GraphCount; ++k)
    if (sel.Has(k))
      if (grafico::GraphStore* graph = GraphWindows[static_cast<std::size_t>(k)].get()) graph->NewPoints();
}

}  // namespace

void CalcGraphStats(GraphStatistics& stats, int n) { Calc(stats, Select(n)); }

grafico::GraphStore* EnsureGraph(int n) {
  if (n < 1 || n > GraphCount) return nullptr;
  auto& entry = GraphWindows[static_cast<std::size_t>(n)];
  if (!entry) {
    entry = std::make_unique<grafico::GraphStore>();
    entry->ResetGraph();
  }
  return entry.get();
}

void FeedGraph(int n) {
  if (n < 0 || n > GraphCount) return;
  Feed(Select(n));
}

void FeedGraphs(std::span<const int> graphs) {
  Selection sel;
  for (int k : graphs)
    if (k >= 1 && k <= GraphCount) sel.graphs.set(static_cast<std::size_t>(k));
  if (sel.graphs.any()) Feed(sel);
}

void ResetGraphs() {
  for (int k = 1; k <= GraphCount; ++k)
    if (GraphWindows[static_cast<std::size_t>(k)]) GraphWindows[static_cast<std::size_t>(k)]->ResetGraph();
}

}  // namespace Form1
