#pragma once
// The senses: the memory cells through which a robot's DNA perceives itself and
// the world. The robot update clears the hit senses in its first pass and fills
// every other sense in its last pass, so what the DNA reads at the start of a
// cycle describes the end of the one before; collisions, obstacles and shots set
// the touch and shot senses while the cycle runs.
//
// Vision (the nine eyes and the focus eye) is ComputeEyes here with the geometry
// in Buckets_Module; the senses of the object the focus eye sees are
// ReadSeenRobot and ReadSeenObstacle.

#include <cstdint>

#include "dna/DNATokenizing.h"

// Memory cells the senses write and read.
namespace SenseCell {
constexpr int up = DNATokenizing::SysvarLocation("up");  // up..shoot: locations 1..7, counted as stores
constexpr int shoot = DNATokenizing::SysvarLocation("shoot");
constexpr int aim = DNATokenizing::SysvarLocation("aim");  // heading in 1/200 radian
constexpr int bodgain = DNATokenizing::SysvarLocation("bodgain");  // body gained since the last filling
constexpr int bodloss = DNATokenizing::SysvarLocation("bodloss");  // body lost since the last filling
constexpr int veldx = DNATokenizing::SysvarLocation("veldx");  // own velocity to the right of the heading
constexpr int velup = DNATokenizing::SysvarLocation("velup");  // own velocity along the heading
constexpr int hit = DNATokenizing::SysvarLocation("hit");  // 1 after any touch; cleared only by the DNA
constexpr int shflav = DNATokenizing::SysvarLocation("shflav");  // type of the last shot that hit
constexpr int pain = DNATokenizing::SysvarLocation("pain");  // energy lost since the last filling
constexpr int pleas = DNATokenizing::SysvarLocation("pleas");  // energy gained since the last filling
constexpr int hitup = DNATokenizing::SysvarLocation("hitup");  // touched at the front
constexpr int hitdn = DNATokenizing::SysvarLocation("hitdn");  // ... at the back
constexpr int hitdx = DNATokenizing::SysvarLocation("hitdx");  // ... at the right
constexpr int hitsx = DNATokenizing::SysvarLocation("hitsx");  // ... at the left
constexpr int shang = DNATokenizing::SysvarLocation("shang");  // direction of the last shot hit, clockwise from the heading
constexpr int shup = DNATokenizing::SysvarLocation("shup");  // type of the shot that hit at the front
constexpr int shdn = DNATokenizing::SysvarLocation("shdn");  // ... at the back
constexpr int shdx = DNATokenizing::SysvarLocation("shdx");  // ... at the right
constexpr int shsx = DNATokenizing::SysvarLocation("shsx");  // ... at the left
constexpr int edge = DNATokenizing::SysvarLocation("edge");
constexpr int fixed = DNATokenizing::SysvarLocation("fixed");  // 1 while the robot is fixed
constexpr int ypos = DNATokenizing::SysvarLocation("ypos");
constexpr int daytime = DNATokenizing::SysvarLocation("daytime");  // 1 by day
constexpr int xpos = DNATokenizing::SysvarLocation("xpos");
constexpr int nrg = DNATokenizing::SysvarLocation("nrg");
constexpr int body = DNATokenizing::SysvarLocation("body");
constexpr int tie = DNATokenizing::SysvarLocation("tie");
constexpr int sun = DNATokenizing::SysvarLocation("sun");  // 1 while the heading points at the sun
constexpr int totalbots = DNATokenizing::SysvarLocation("totalbots");
constexpr int totalmyspecies = DNATokenizing::SysvarLocation("totalmyspecies");
constexpr int memval = DNATokenizing::SysvarLocation("memval");  // the seen robot's cell memloc
constexpr int memloc = DNATokenizing::SysvarLocation("memloc");
constexpr int reffixed = DNATokenizing::SysvarLocation("reffixed");
constexpr int eye1 = DNATokenizing::SysvarLocation("eye1");  // eye1..eye9: 501..509
constexpr int eye9 = DNATokenizing::SysvarLocation("eye9");
constexpr int eyef = DNATokenizing::SysvarLocation("eyef");  // value seen by the focus eye
constexpr int focuseye = DNATokenizing::SysvarLocation("focuseye");
constexpr int eye1dir = DNATokenizing::SysvarLocation("eye1dir");  // eye1dir..eye9dir: turn of each eye, 1/200 radian
constexpr int eye1width = DNATokenizing::SysvarLocation("eye1width");  // eye1width..eye9width: widening, 1/400 radian a side
constexpr int reftype = DNATokenizing::SysvarLocation("reftype");  // 0 a robot, 1 an obstacle
constexpr int refmulti = DNATokenizing::SysvarLocation("refmulti");
constexpr int refshell = DNATokenizing::SysvarLocation("refshell");
constexpr int refbody = DNATokenizing::SysvarLocation("refbody");
constexpr int refxpos = DNATokenizing::SysvarLocation("refxpos");
constexpr int refypos = DNATokenizing::SysvarLocation("refypos");
constexpr int refvelscalar = DNATokenizing::SysvarLocation("refvelscalar");
constexpr int refvelsx = DNATokenizing::SysvarLocation("refvelsx");
constexpr int refveldx = DNATokenizing::SysvarLocation("refveldx");
constexpr int refveldn = DNATokenizing::SysvarLocation("refveldn");
constexpr int refvelup = DNATokenizing::SysvarLocation("refvelup");
constexpr int refup = DNATokenizing::SysvarLocation("refup");  // refup..refeye: the seen robot's usage counts 1..8
constexpr int refeye = DNATokenizing::SysvarLocation("refeye");
constexpr int refnrg = DNATokenizing::SysvarLocation("refnrg");
constexpr int refage = DNATokenizing::SysvarLocation("refage");
constexpr int refaim = DNATokenizing::SysvarLocation("refaim");
constexpr int reftie = DNATokenizing::SysvarLocation("reftie");
constexpr int refpoison = DNATokenizing::SysvarLocation("refpoison");
constexpr int refvenom = DNATokenizing::SysvarLocation("refvenom");
constexpr int refkills = DNATokenizing::SysvarLocation("refkills");
constexpr int myup = DNATokenizing::SysvarLocation("myup");  // myup..myeye: own usage counts 1..8
constexpr int myeye = DNATokenizing::SysvarLocation("myeye");
constexpr int myties = DNATokenizing::SysvarLocation("myties");
constexpr int mypoison = DNATokenizing::SysvarLocation("mypoison");
constexpr int myvenom = DNATokenizing::SysvarLocation("myvenom");
constexpr int out1 = DNATokenizing::SysvarLocation("out1");  // out1..out5: shown to the robots that see this one
constexpr int in1 = DNATokenizing::SysvarLocation("in1");  // in1..in5: the seen robot's out1..out5
constexpr int strvenom = DNATokenizing::SysvarLocation("strvenom");
constexpr int venom = DNATokenizing::SysvarLocation("venom");
constexpr int strpoison = DNATokenizing::SysvarLocation("strpoison");
constexpr int poison = DNATokenizing::SysvarLocation("poison");
}  // namespace SenseCell

// Entries of RobotRecord.DnaUsageCounts: 1..7 stores into locations 1..7, then
// the reads counted by kind. Entry 12 is cleared with them and never counted.
namespace UsageEntry {
constexpr int EyeReads = 8;
constexpr int TieReads = 9;
constexpr int PoisonReads = 10;
constexpr int VenomReads = 11;
constexpr int Last = 12;
}  // namespace UsageEntry

namespace Senses {

// sun: 1 while the heading lies strictly between 1.39 and 1.75 radian.
void SenseSun(std::int16_t robot);
// A touch at the point (x, y): the cell of its side among hitup, hitdx, hitdn,
// hitsx := 1, and hit := 1 (a point exactly on a border between two sides sets
// only hit).
void SenseTouch(std::int16_t robot, std::int32_t x, std::int32_t y);
// A shot of type `shotType` that came from the point (x, y): the cell of its side
// among shup, shdx, shdn, shsx := the type, shang := its direction, shflav := the
// type.
void SenseShotHit(std::int16_t robot, std::int32_t x, std::int32_t y, std::int16_t shotType);
// The side cells of touches and shots and edge := 0; hit, shflav and shang stay.
void ClearHitSenses(std::int16_t robot);
// Every sense for the next DNA run: sun, population, vision and what the focus eye
// sees, pain and pleasure, body change, energy, position, fixed and daytime.
void FillSenseMemory(std::int16_t robot);

// The first species whose name is the robot's FName; the number of species in
// use when none is.
std::int16_t FindSpeciesIndex(std::int16_t robot);

// Recounts the robot's DnaUsageCounts and the cells myup..myvenom from its DNA,
// with the league's hooks for the robots in slots 11 and 16..20.
void CountDnaUsage(std::int16_t robot);

// Recomputes the robot's nine eye cells, eyef, SeenIndex and SeenKind: every other
// live robot in slot order, then (when shapes are visible) the obstacles in slot
// order. Returns SeenIndex.
std::int16_t ComputeEyes(std::int16_t robot);

// The ref senses of the observer from the robot (the obstacle) its focus eye sees.
void ReadSeenRobot(std::int16_t observer, std::int16_t seen);
void ReadSeenObstacle(std::int16_t observer, std::int16_t obstacle);
// Asks for the lines of the seen robot's record that ReadSeenRobot would read, so
// that a look that may end on it can have them on the way while it goes on.
// Changes nothing.
void FetchSeenRobot(std::int16_t observer, std::int16_t seen);

// While a VisionPass is open, ComputeEyes finds the robots within reach of its eyes
// through a grid of the robots instead of walking every slot; it looks at the same
// robots in the same order and decides the same way, so the senses come out the
// same. The grid is built at the first look and follows, at every look, the robots
// looked from since the last one. It may therefore be open only where robots
// change nothing but themselves, in ascending slot order, and nothing moves: the
// robot update's last pass. Outside it (and in reference mode) every slot is
// walked.
class VisionPass {
 public:
  VisionPass();
  ~VisionPass();
  VisionPass(const VisionPass&) = delete;
  VisionPass& operator=(const VisionPass&) = delete;
};

}  // namespace Senses
