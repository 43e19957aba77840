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

// Memory cells the senses write and read.
namespace SenseCell {
constexpr int up = 1;             // up..shoot: locations 1..7, counted as stores
constexpr int shoot = 7;
constexpr int aim = 18;           // heading in 1/200 radian
constexpr int bodgain = 194;      // body gained since the last filling
constexpr int bodloss = 195;      // body lost since the last filling
constexpr int veldx = 198;        // own velocity to the right of the heading
constexpr int velup = 200;        // own velocity along the heading
constexpr int hit = 201;          // 1 after any touch; cleared only by the DNA
constexpr int shflav = 202;       // type of the last shot that hit
constexpr int pain = 203;         // energy lost since the last filling
constexpr int pleas = 204;        // energy gained since the last filling
constexpr int hitup = 205;        // touched at the front
constexpr int hitdn = 206;        // ... at the back
constexpr int hitdx = 207;        // ... at the right
constexpr int hitsx = 208;        // ... at the left
constexpr int shang = 209;        // direction of the last shot hit, clockwise from the heading
constexpr int shup = 210;         // type of the shot that hit at the front
constexpr int shdn = 211;         // ... at the back
constexpr int shdx = 212;         // ... at the right
constexpr int shsx = 213;         // ... at the left
constexpr int edge = 214;
constexpr int fixed = 215;        // 1 while the robot is fixed
constexpr int ypos = 217;
constexpr int daytime = 218;      // 1 by day
constexpr int xpos = 219;
constexpr int nrg = 310;
constexpr int body = 311;
constexpr int tie = 330;
constexpr int sun = 400;          // 1 while the heading points at the sun
constexpr int totalbots = 401;
constexpr int totalmyspecies = 402;
constexpr int memval = 473;       // the seen robot's cell memloc
constexpr int memloc = 474;
constexpr int reffixed = 477;
constexpr int eye1 = 501;         // eye1..eye9: 501..509
constexpr int eye9 = 509;
constexpr int eyef = 510;         // value seen by the focus eye
constexpr int focuseye = 511;
constexpr int eye1dir = 521;      // eye1dir..eye9dir: turn of each eye, 1/200 radian
constexpr int eye1width = 531;    // eye1width..eye9width: widening, 1/400 radian a side
constexpr int reftype = 685;      // 0 a robot, 1 an obstacle
constexpr int refmulti = 686;
constexpr int refshell = 687;
constexpr int refbody = 688;
constexpr int refxpos = 689;
constexpr int refypos = 690;
constexpr int refvelscalar = 695;
constexpr int refvelsx = 696;
constexpr int refveldx = 697;
constexpr int refveldn = 698;
constexpr int refvelup = 699;
constexpr int refup = 701;        // refup..refeye: the seen robot's usage counts 1..8
constexpr int refeye = 708;
constexpr int refnrg = 709;
constexpr int refage = 710;
constexpr int refaim = 711;
constexpr int reftie = 712;
constexpr int refpoison = 713;
constexpr int refvenom = 714;
constexpr int refkills = 715;
constexpr int myup = 721;         // myup..myeye: own usage counts 1..8
constexpr int myeye = 728;
constexpr int myties = 729;
constexpr int mypoison = 730;
constexpr int myvenom = 731;
constexpr int out1 = 800;         // out1..out5: shown to the robots that see this one
constexpr int in1 = 810;          // in1..in5: the seen robot's out1..out5
constexpr int strvenom = 824;
constexpr int venom = 825;
constexpr int strpoison = 826;
constexpr int poison = 827;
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
