/*
 * Builds the DNA help as one long string, told from a robot's point of view. HelpText runs the
 * section functions in a fixed order, and each appends its lines to the one Text object it is
 * handed; the finished string is then moved out. Two checks tie the wording to the language: a
 * Sysvar name is looked up while compiling, and an operator given to Keyword is looked up while
 * the help is being built. Names and figures inside the descriptions are ordinary prose that
 * neither check reads, so they have to be kept in step by hand.
 */
#include "tools/DNA_Help.h"

#include "dna/DNATokenizing.h"

#include <cstdlib>
#include <initializer_list>

namespace DNA_Help {

namespace {

// A sysvar keyword of the text; a name the sysvar table does not hold does not
// compile.
struct Sysvar {
  // Points into the string literal given to the constructor. A literal lasts as long as the
  // program, so a Sysvar can be copied and passed by value.
  std::string_view Name;
  // consteval makes the lookup run in the compiler, so it costs nothing when the help is built.
  // The location found is dropped, since the existence of the name is the whole test. The argument
  // must be a constant, so keywords are written out as literals and cannot be put together at run
  // time.
  consteval Sysvar(const char* name) : Name(name) { (void)DNATokenizing::SysvarLocation(name); }
};

// An operator or comparison keyword, as the tokenizer's keyword table spells it.
std::string_view Keyword(std::string_view word) {
  // Goes through the families in order and returns the table's own spelling of the word. This
  // search runs when the help is built, so a misspelt operator still compiles and is noticed at
  // the first call of HelpText.
  for (const DNATokenizing::KeywordFamily& family : DNATokenizing::KeywordFamilies())
    for (std::string_view known : family.Words)
      if (known == word) return known;
  // Stopping here keeps an entry from being printed with nothing in front of its dashes.
  std::abort();  // the text names a keyword the language does not have
}

// Collects the help line by line. The methods differ in the tabs they put first: none for an entry
// or a heading, one for a syntax line, a value or an indented heading, two for a continuation, so
// remarks stand further right than the keyword they explain. They all end in Line, which is the
// one place where text is added.
class Text {
 public:
  // Adds the CR LF itself, so callers pass text without a line ending; an empty view gives a blank
  // line.
  void Line(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
  }
  void Blank() { Line({}); }
  // Entry("up", "Accelerates me") would give: up, a tab, five dashes, a tab, Accelerates me. The
  // keyword is printed as it stands, without the dot it needs in DNA.
  void Entry(std::string_view keyword, std::string_view description) {
    Line(std::string(keyword) + "\t-----\t" + std::string(description));
  }
  // A bare literal converts equally well to string_view and to Sysvar, so passing one as the
  // keyword would be ambiguous. Callers have to write Sysvar(...) or Keyword(...), and so pick one
  // of the two checks.
  void Entry(Sysvar keyword, std::string_view description) { Entry(keyword.Name, description); }
  void Continuation(std::string_view text) { Line("\t\t" + std::string(text)); }
  // One list element makes one line. The compiler joins neighbouring literals that have no comma
  // between them, so a missing comma merges two lines: the first list in Shooting has four
  // literals but prints three lines.
  void Continuations(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) Continuation(line);
  }
  void Syntax(std::string_view text) { Line("\tSyntax.\t" + std::string(text)); }
  // The number keeps its sign: Value(-3, ...) starts with a tab, then -3, then another tab.
  void Value(int code, std::string_view text) { Line("\t" + std::to_string(code) + "\t" + std::string(text)); }
  void Heading(std::string_view text) { Line(text); }
  void IndentedHeading(std::string_view text) { Line("\t" + std::string(text)); }

  // Moves the string out instead of copying it. It has to be the last call on the object, as the
  // content of text_ is unspecified afterwards.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// An operator takes four lines: keyword with description, continuation, syntax and a blank one.
// The entry for angle has two lines more.
void Operators(Text& t) {
  t.Heading("First here is a reminder of the mathematical operators");
  t.Heading("These can only be used in the Action step of the DNA. (after START)");
  t.Blank();
  // The fields stand in the order in which they are printed; a row must fill them in that order,
  // as they are told apart by position.
  struct Operator {
    std::string_view word, description, continuation, syntax;
  };
  // The samples push from left to right, so the last number is the top of the stack. In (15 25
  // sub) the top, 25, is taken from 15, which gives -10; in (150 10 div) the top, 10, divides 150,
  // which gives 15.
  const Operator operators[] = {
      {"add", "Adds the top two values on the stack and leaves the result on the stack",
       "The original two numbers are removed.", "(15 25 add) will add 15 to 25 and leave 40 on the stack"},
      {"sub", "Subtracts the top value on the stack from the second value on the stack.",
       "The result is left on the stack and the original two numbers are removed.",
       "(15 25 sub) will subtract 25 from 15 and leave -10 on the stack"},
      {"mult", "Multiplies the top two values on the stack and leaves the result on the stack",
       "The original two numbers are removed.", "(15 25 mult) will multiply 15 by 25 and leave 375 on the stack"},
      {"div", "divides the second value on the stack by the top value on the stack.",
       "The result is left on the stack and the original two numbers are removed.",
       "(150 10 div) will divide 150 by 10 and leave 15 on the stack"},
      {"rnd", "Generates a random value from 0 to the top value on the stack.",
       "The result is left on the stack and the original number is removed.",
       "(150 rnd) will generate a random value from 0 to 150 leave it on the stack"},
      {"inc", "Increments the value stored in a given memory cell by one.",
       "The memory location is defined by the top number on the stack which is then deleted.",
       "(330 inc) will increment the value stored in memory location 330 (.tie)"},
      {"dec", "decrements the value stored in a given memory cell by one.",
       "The memory location is defined by the top number on the stack which is then deleted.",
       "(2 dec) will decrement the value stored in memory location 2 (.dn)"},
      {"store", "Stores the #2 value of the stack into the memory location defined by the #1 value.",
       "The top two stack values are then deleted.",
       "(55 4 store) will store a value of 55 in memory location 4 (.aimdx)"},
      {"angle", "Calculates the angle between my co-ordinates and two other co-ordinates.",
       "Place the desired co-ordinates onto the stack first then this function will remove them both and place.",
       "the calculated angle onto the stack. (1000 1000 angle) will store the angle between where"},
  };
  for (const Operator& op : operators) {
    // The row's word passes through Keyword, so adding a row for an operator that the tokenizer
    // does not know makes HelpText abort.
    t.Entry(Keyword(op.word), op.description);
    t.Continuation(op.continuation);
    t.Syntax(op.syntax);
    // The text for angle is too long for the columns of the table and breaks off in the middle of
    // a sentence in its syntax field. The rest follows here, ahead of the blank line that closes
    // the entry.
    if (op.word == "angle")
      t.Continuations({"I am now and the target co-ordinates, 1000, 1000, onto the stack. Then I can use the new value to show ",
                       "me which direction to head in."});
    t.Blank();
  }
  // Together with the blank line after the last operator this leaves two empty lines before the
  // comparisons.
  t.Blank();
}

// These entries follow each other without blank lines or samples. By the numbering used for store,
// #1 is the top of the stack and #2 the value below it, so for 5 3 > the wording gives TRUE: 5 is
// #2 and is greater than 3.
void Comparisons(Text& t) {
  t.Heading("And here are the Boolean comparisson functions which can also be used in the condition step of the DNA");
  t.Blank();
  t.Entry(Keyword("="), "Compares the top two values on the stack. Returns TRUE when they are exactly equal.");
  t.Entry(Keyword("%="), "Compares the top two values on the stack. Returns TRUE when they are almost equal. +/- 10%");
  t.Entry(Keyword("!="), "Compares the top two values on the stack. Returns TRUE when they are NOT equal.");
  t.Entry(Keyword("!%="),
          "Compares the top two values on the stack. Returns TRUE when they are NOT almost equal. +/- 10%");
  t.Entry(Keyword(">"), "Compares the top two values on the stack. Returns TRUE when #2 is greater than #1.");
  t.Entry(Keyword("<"), "Compares the top two values on the stack. Returns TRUE when #2 is less than #1.");
  t.Blank();
}

// Explains the dot and the star once for the groups that follow, whose entries print bare names.
// It closes with a blank line of its own, because HelpText adds one after the groups but not after
// this introduction.
void SysvarIntroduction(Text& t) {
  t.Heading("And finally the System Variables which can also be found in the file (sysvars2.21.txt)");
  t.Heading("Store a value in one of these locations or read a value from it to activate the command");
  t.Heading("Many of these are READ ONLY! eg. You can't store a meaningful value into .refeye!");
  t.Heading("There may be a few exceptions to this rule but hey! I have to keep some secrets.");
  t.Blank();
  t.Heading("Each of these labels represents a memory location. Remember to put a dot in front of them.");
  t.Heading("If you want to read a value the use a star too.");
  t.Heading("*.refeye will give you the value stored in the mem location represented by the label .refeye.");
  t.Blank();
}

// The order up, dn, sx, dx set here comes back in Touches and in the lists of reference and
// personal variables.
void Movement(Text& t) {
  t.Entry(Sysvar("up"), "Accelerates me forward in the direction I am facing.");
  t.Entry(Sysvar("dn"), "Accelerates me backward away from the direction I am facing.");
  t.Entry(Sysvar("sx"), "Accelerates me to the left, 90 degrees from the direction I am facing.");
  t.Entry(Sysvar("dx"), "Accelerates me to the right, 90 degrees from the direction I am facing.");
  // One sample serves the four entries, so it stands below the last of them. The location number
  // in it is typed by hand: Sysvar checks that the name exists but does not compare its location
  // with the text.
  t.Syntax("(25 .up store) will store a value of 25 in my memory location 1 (.up)");
  t.Continuation("I will accelerate by this amount provided my maximum velocity is not exceeded.");
}

void Turning(Text& t) {
  t.Entry(Sysvar("aimsx"), "Rotates me anti-clockwise by the value stored into this location.");
  t.Entry(Sysvar("aimdx"), "Rotates me clockwise by the value stored in this location.");
  t.Syntax("(25 .aimdx store) will store a value of 25 in my memory location 5 (.aimdx)");
  // The upper bound of 1256 matches Ties, where 628 is called half a circle: 2 * 628 = 1256. Both
  // figures are prose and have to be changed together.
  t.Continuation("I will rotate by this amount. The input value must be in the range of 1 to 1256.");
  t.Entry(Sysvar("setaim"),
          "This one could be really useful. By using this I can set my angle to a precise value. Used with angle it "
          "will be cool.");
  t.Entry(Sysvar("setaim"), "Used with angle it will be cool.");
}

// First the three locations that control a shot, then a sample, then the special negative values
// of .shoot. Those values are printed with Value, which sets them apart from the sysvar entries.
void Shooting(Text& t) {
  t.Entry(Sysvar("shoot"), "Fires a shot at whoever is in front of me. The value says where it will hit.");
  t.Entry(Sysvar("shootval"), "The value my shot carries, or how much energy I put behind a negative shot.");
  t.Entry(Sysvar("backshot"), "Makes my next shot fly out of my back instead of my front.");
  t.Syntax("(50 .shoot store) will store a value of 50 in my memory location 7 (.shoot)");
  t.Continuations({"The value stored in .shoot defines the memory location in which it will strike its target.",
                   "The value stored in .shootval will be transferred into that memory location when the shot hits "
                   "another robot",
                   "A number of specific negative numbers can be used with .shoot."});
  // The codes run from -1 down to -6. The remark about .shootval concerns -1 alone, so it has to
  // stay between that line and the one for -2.
  t.Value(-1, "Forces the target robot to fire a -2 (containing some of his energy) shot back toward the first robot");
  t.Continuation("A -1 shot does not require a value to be stored in .shootval.");
  t.Value(-2, "Fires a shot containing some of the robot's energy.");
  t.Value(-3, "Fires a venom shot.");
  t.Value(-4, "Fires a shot containing some of the robot's waste.");
  t.Value(-5, "Poison shot. Cannot be fired voluntarily, only in response to an incoming -1 shot.");
  t.Value(-6, "As -1 but specifically targets body points rather than energy points.");
}

// Opens with remarks, not an entry. The blank line that HelpText puts after Shooting keeps them
// from reading as part of the list of shot values.
void PoisonAndVenom(Text& t) {
  t.Continuations({"Hey somebody has been changing the way my poison and venom works. Lets take a look.",
                   "Cool! Now i can make custom poison and venom to turn specific memory locations on or off.",
                   "in the robot that my shots hit."});
  t.Entry(Sysvar("ploc"), "Defines the memory location where my poison shots will hit");
  t.Continuation(
      "My poison shot will hit the target in this location and set the value there to zero for as long as he is "
      "affetxed by the poison.");
  t.Entry(Sysvar("vloc"), "Defines the memory location where my venom shots will hit");
  t.Continuation(
      "My venom shot will hit the target in this location and set a specific for as long as he is affected by the "
      "venom.");
  // Completes .vloc: as the remarks above tell it, poison sets its location to zero, so a value to
  // choose is needed for venom alone.
  t.Entry(Sysvar("venval"), "The specific value my venom writes into .vloc of the robot it hits.");
}

// The entry for the eyes joins two checked names into "eye1 thru eye9". The result is a
// std::string, which converts to string_view but not to Sysvar, so the general Entry overload
// takes it. The two ends of the range are still looked up while compiling; the eyes between them
// are not.
void SelfAndEyes(Text& t) {
  t.Entry(Sysvar("robage"), "How old am I? Returns the number of cycles I have lived.");
  t.Entry(Sysvar("mass"), "How heavy am I? Returns my mass, which grows with my body and my shell.");
  t.Entry(Sysvar("maxvel"), "How fast can I go? Returns the highest speed I can reach.");
  t.Entry(Sysvar("aim"), "Which way am I facing? Returns my heading.");
  // One entry for all nine eyes; its keyword holds blanks.
  t.Entry(std::string(Sysvar("eye1").Name) + " thru " + std::string(Sysvar("eye9").Name),
          "What am I looking at? Returns a value inversly proportional to my");
  // The description of the eyes stops in the middle of a sentence, and the first of these lines
  // finishes it, so nothing may be put between them.
  t.Continuations({"distance from a viewed robot.", "Each eye views a 10 degree arc.",
                   "Eye5 looks straight ahead and is the most important eye of all since all reference variables.",
                   "(or refvars)are calculated from this eye.",
                   "Eye1 looks to the extreme left. About 45 degrees from the centre",
                   "Eye9 looks to the extreme right. About 45 degrees from the centre"});
}

// These are values for the robot to read; the closing remark compares the last two entries and so
// has to follow both.
void Feelings(Text& t) {
  t.Entry(Sysvar("vel"), "How fast am I going? Returns my speed in the direction I am facing.");
  t.Entry(Sysvar("pain"), "Have I been hurt? Returns the amount of energy lost in the last cycle.");
  t.Entry(Sysvar("pleas"), "Have I been feeding? Returns the amount of energy gained in the last cycle.");
  t.Continuation("As .pain and .pleas both read positive and negative, we don't really need both. Do we?");
}

// Two sets of four, both in the order up, dn, sx, dx. The hit names report a touch with the value
// 1, the sh names report the location value of the shot, so the two sets need different sentences.
void Touches(Text& t) {
  t.Entry(Sysvar("hitup"), "Have I been hit from behind? Returns a value of 1 when some idiot rear-ends me.");
  t.Entry(Sysvar("hitdn"), "Have I been hit from the front? Returns a value of 1 when I bump into somebody.");
  t.Entry(Sysvar("hitsx"), "Have I been hit from the left? Returns a value of 1 when somebody bumps my left side.");
  t.Entry(Sysvar("hitdx"), "Have I been hit from the right? Returns a value of 1 when somebody bumps my right side.");
  t.Entry(Sysvar("shup"), "Have I been shot from behind? Returns the location value of the shot when somebody shoots me.");
  t.Entry(Sysvar("shdn"), "Have I been shot from the front? Returns the location value of the shot when somebody shoots me.");
  t.Entry(Sysvar("shsx"), "Have I been shot from the left? Returns the location value of the shot when somebody shoots me.");
  t.Entry(Sysvar("shdx"),
          "Have I been shot from the right? Returns the location value of the shot when somebody shoots me.");
}

// The first two entries are read, the last is written: .fixed tells whether the robot is held,
// .fixpos holds it or lets it go.
void Place(Text& t) {
  t.Entry(Sysvar("edge"), "Am I touching the edge of the world? Returns 1 when I am.");
  t.Entry(Sysvar("fixed"), "Am I fixed to the spot? Returns 1 when I cannot move.");
  t.Entry(Sysvar("fixpos"), "Store a value here to fix me to the spot, and 0 to set me free again.");
}

void Position(Text& t) {
  t.Entry(Sysvar("depth"),
          "How deep am I swimming? Returns the value (in VX units) of my distance from the top of the screen.");
  t.Entry(Sysvar("daytime"), "Is it day or night? Returns the value of 1 for day and 0 for night");
  t.Entry(Sysvar("ypos"),
          "How far am I from the top? Returns the value (in VX units) of my distance from the top of the screen.");
  // This refers back to .depth, so that entry has to come earlier in the group. The shared address
  // is stated in prose alone, since Sysvar drops the locations it finds and nothing here compares
  // them.
  t.Continuation("Haven't we seen that before somewhere? No matter. Ypos and depth share the same memory address anyway.");
  t.Entry(Sysvar("xpos"),
          "How far am I from the left? Returns the value (in VX units) of my distance from the left of the screen.");
}

// The rate of 10 energy for 1 body point appears in the remarks and again in both entries for
// storing and retrieving. The copies are separate literals, so a new rate has to be entered in
// each place.
void EnergyAndBody(Text& t) {
  t.Entry(Sysvar("nrg"), "How much energy have I got? Returns my energy points.");
  t.Entry(Sysvar("body"), "How big am I? Returns my body points.");
  t.Continuations({"Body and energy are very closely related. Just think of body as fat storage. A little bit is left "
                   "there each time I eat.",
                   "something. Vivarix are also able to store and retrieve body points at will. Each body point is "
                   "worth 10 energy ",
                   "points."});
  t.Entry(Sysvar("strbody"), "Store a number of body points away for a rainy day. I get 1 body for 10 energy.");
  t.Entry(Sysvar("fdbody"), "Retreive some of those body points as energy. I get 10 energy points back for 1 body.");
  // Applies to both entries above. With the rate given there, the limit of 100 energy points means
  // 10 body points at a time.
  t.Continuation(
      "My energy storing and retrieving are limited to 100 points of energy in either direction so I can't abuse "
      "this ability.");
}

// The closing remark limits both entries to pond mode, so it comes after the second one.
void Buoyancy(Text& t) {
  t.Entry(Sysvar("setboy"), "I feel like floating. Sets my bouyancy value in the range of -2000 (sink) to +2000 (float).");
  t.Entry(Sysvar("rdboy"), "How well do I float? Returns the bouyancy I have set.");
  t.Continuation("Remember you can only float around in pond mode. Bouyancy is a waste of time otherwise.");
}

void Reproduction(Text& t) {
  t.Entry(Sysvar("repro"), "Time to have a baby! The value is the share of my energy that my baby gets, in percent.");
  t.Entry(Sysvar("mrepro"),
          "Same as .repro but this time I will make sure that my baby gets the maximum mutations possible.");
  // Speaks of .mrepro alone and therefore stands directly below it, ahead of .sexrepro.
  t.Continuation("Even if my mutations are disabled in the options screen he will STILL mutate. BWAAHAAHAAHAA!!");
  t.Entry(Sysvar("sexrepro"), "Looking for a partner. Our baby will get some of my DNA and some of the DNA of the robot I see.");
}

// The order follows the use of a tie: fire it, pick it by number, cut it, send values through it,
// set its angle and length, then share across it. Later entries lean on .tienum, so that one has
// to be explained before them. The group has a heading and a blank line of its own, unlike the
// shorter groups before it.
void Ties(Text& t) {
  t.IndentedHeading("!!TIES!!. These things are cool. I can do so much with them.");
  t.Blank();
  t.Entry(Sysvar("tie"),
          "Fires a permanent tie toward another robot in my eye5 cell. It won't hit if he is too far away.");
  // The number introduced here is what .tienum, .deltie and .tiepres speak of in the next entries.
  t.Continuations({"The number that I store in .tie becomes the permanent reference address for that tie",
                   "I will need to remember this number so that I can access the tie a little later."});
  t.Entry(Sysvar("tienum"), "Picks the tie that my next tie commands work on, by its reference number.");
  t.Entry(Sysvar("deltie"), "Cuts every tie that has the reference number I store here.");
  t.Entry(Sysvar("tiepres"), "Have I got a tie? Returns the reference number of my newest tie.");
  t.Entry(Sysvar("tieloc"), "Picks the memory location in my partner that .tieval will be written into.");
  t.Entry(Sysvar("tieval"), "The value I send through the tie picked in .tienum into the location set in .tieloc.");
  // Explains .tieloc and .tieval together, so it waits until both have been listed. The limit of
  // 1000 in the last line is prose, like the other figures.
  t.Continuations({"So I can write into my partner's memory, just like a shot but without missing.",
                   "Some negative locations in .tieloc move energy, waste, shell or slime instead.",
                   "I wonder how much energy I can push through in one go?",
                   "Yeah! that worked. Apparently there is an upper limit of 1000 though."});
  t.Entry(Sysvar("tieang"), "Bends the tie picked in .tienum for one step, turning my partner around me.");
  t.Entry(Sysvar("tielen"), "Asks the tie picked in .tienum to grow longer or shorter.");
  t.Entry(Sysvar("fixang"), "Holds the angle between me and my partner fixed at the value I store here.");
  // Gives the two ends of the scale for .fixang: 0 for facing the partner and 628, half of the
  // full circle of 1256, for facing away.
  t.Continuation("Zero should make me face you while 628 (half a circle) should make me face directly away from you.");
  t.Entry(Sysvar("fixlen"), "Holds the length of the tie fixed at the value I store here.");
  t.Continuation("Better not let it get beyond 1000 units or it will snap.");
  t.Entry(Sysvar("stifftie"), "This one lets me change the stiffness of all my ties. At zero they are springy.");
  // The entry for .stifftie runs on into the first of these lines, and the second line again into
  // the third.
  t.Continuations({"but at the maximum value of 40, my ties get really stiff. Apparently this works by limiting the "
                   "difference.",
                   "in velocity between me and my tied partner."});
  t.Entry(Sysvar("sharenrg"), "Shares my energy with my tied partners so that we all end up with the same.");
  t.Entry(Sysvar("sharewaste"), "Shares my waste with my tied partners. A trouble shared is a trouble halved.");
  t.Entry(Sysvar("shareshell"), "Shares my shell with my tied partners.");
  t.Continuation("I think we can actually have 200 shell each if we stay together. That is twice as much as we can alone.");
  t.Entry(Sysvar("shareslime"), "And we can share our slime as well. 200 points each! Wow! I only get 100 if I am alone.");
  // These lines are about being tied in general and not about .shareslime, the entry they happen
  // to follow.
  t.Continuations({"Being tied together is cheaper too. Each tie I hold lowers what my DNA costs me to run.",
                   "The more ties I have, the bigger the reduction.",
                   "Let me count them up and see how far it goes.",
                   "Oh I see. I can only have 3 ties so the maximum energy cost reduction factor is 4. Besides that I "
                   "need a spare",
                   "tie to grab my dinner with."});
  t.Entry(Sysvar("multi"), "Am I part of a bigger creature? Returns 1 when I have hardened a tie.");
}

// "How many .up commands ..." with the counted command in place of up.
std::string CountsQuestion(std::string_view counted, std::string_view whose) {
  // The dot is added here, so counted comes without one: "up" gives "How many .up commands do you
  // have in your DNA? Returns the number to me". It is a plain view and not a Sysvar, so it is not
  // looked up; ReferenceVariables also passes "eye", meaning any of the eyes.
  return "How many ." + std::string(counted) + " commands " + std::string(whose) + " DNA? Returns the number to me";
}

// Entries that count commands share CountsQuestion; those for energy, age, heading and the like
// have sentences of their own. TieReferenceVariables later refers back to names listed here, so
// removing an entry can leave one of its lines pointing at nothing.
void ReferenceVariables(Text& t) {
  t.IndentedHeading(
      "The reference variables! This is where I read information about the robot in my eye5 cell. (or even the last "
      "one");
  t.IndentedHeading("who used to be in it, as these refvars are never cleared aftr use.)");
  t.Blank();
  // Must fit between "commands " and " DNA?" in CountsQuestion, which supplies the blanks on both
  // sides.
  const std::string_view yours = "do you have in your";
  t.Entry(Sysvar("refup"), CountsQuestion("up", yours));
  t.Entry(Sysvar("refdn"), CountsQuestion("dn", yours));
  t.Entry(Sysvar("refsx"), CountsQuestion("sx", yours));
  t.Entry(Sysvar("refdx"), CountsQuestion("dx", yours));
  t.Entry(Sysvar("refaimsx"), CountsQuestion("aimsx", yours));
  t.Entry(Sysvar("refaimdx"), CountsQuestion("aimdx", yours));
  t.Entry(Sysvar("refshoot"), CountsQuestion("shoot", yours));
  t.Entry(Sysvar("refeye"), CountsQuestion("eye", yours));
  // Explains why the entry above says .eye without a digit, and so has to stay directly below it.
  t.Continuation("eye1, eye2, eye5, eye9? Any of them. I'm not fussy.");
  t.Entry(Sysvar("refnrg"), "How energy do you have? Returns the number to me");
  t.Entry(Sysvar("refage"), "How old are you? Returns the number to me");
  t.Entry(Sysvar("refaim"), "Which direction are you facing? Returns the number to me");
  t.Entry(Sysvar("reftie"), CountsQuestion("tie", yours));
  t.Entry(Sysvar("refpoison"), CountsQuestion("strpoison", yours));
  t.Entry(Sysvar("refvenom"), CountsQuestion("strvenom", yours));
  t.Entry(Sysvar("reffixed"), "Are you fixed to the spot like a blocked veggie? HaHa!");
  t.Entry(Sysvar("refkills"), "How many robots have you killed? If you are too tough then maybe I should run away");
}

// Repeats the counting entries of ReferenceVariables for the robot itself, in the same order. The
// second heading plays on that group, so this one has to come after it.
void PersonalVariables(Text& t) {
  t.IndentedHeading("The personal variables! This is where I read information about myself.");
  t.IndentedHeading("It would be pretty strange to be able to check your DNA but not my own, wouldn't it?");
  t.Blank();
  const std::string_view mine = "I you have in my";
  t.Entry(Sysvar("myup"), CountsQuestion("up", mine));
  t.Entry(Sysvar("mydn"), CountsQuestion("dn", mine));
  t.Entry(Sysvar("mysx"), CountsQuestion("sx", mine));
  t.Entry(Sysvar("mydx"), CountsQuestion("dx", mine));
  t.Entry(Sysvar("myaimsx"), CountsQuestion("aimsx", mine));
  t.Entry(Sysvar("myaimdx"), CountsQuestion("aimdx", mine));
  t.Entry(Sysvar("myshoot"), CountsQuestion("shoot", mine));
  t.Entry(Sysvar("myeye"), CountsQuestion("eye", mine));
  // The keyword does not follow from the counted command by a fixed prefix: .myties counts .tie,
  // while .myup counts .up. For that reason both are written out in each call.
  t.Entry(Sysvar("myties"), CountsQuestion("tie", mine));
  t.Entry(Sysvar("mypoison"), CountsQuestion("strpoison", mine));
  t.Entry(Sysvar("myvenom"), CountsQuestion("strvenom", mine));
  t.Entry(Sysvar("kills"), "How many other robots have I killed? Returns the number to me");
}

// The locations work in pairs across two robots: what one stores in .out1 the other reads in .in1,
// and likewise for .out2 and .in2.
void Communication(Text& t) {
  t.IndentedHeading("More advanced comunication methods.");
  t.Blank();
  t.Entry(Sysvar("out1"), "Whatever I store here can be read by any robot that is looking at me, in its .in1.");
  t.Entry(Sysvar("out2"), "The same again, read by the robots looking at me in their .in2.");
  t.Entry(Sysvar("in1"), "In this location, I can read the value stored in .out1 of a robot that I'm looking at.");
  t.Entry(Sysvar("in2"), "In this location, I can read the value stored in .out2 of a robot that I'm looking at.");
}

void Secrets(Text& t) {
  t.Continuation("But I can also read your most closely guarded secrets if I really want to.");
  t.Blank();
  t.Entry(Sysvar("memloc"), "Picks the memory location I want to read in the robot I am looking at.");
  t.Entry(Sysvar("memval"), "Returns the value stored in that location of the robot I am looking at.");
  t.Entry(Sysvar("tmemloc"), "Picks the memory location I want to read in the robot at the other end of my tie.");
  t.Continuation("But only if I am tied to you at the time.");
  t.Entry(Sysvar("tmemval"), "Returns the value stored in that location of my tied partner.");
}

// Making a substance and reading how much is stored are separate entries, as with .mkslime and
// .slime or .strvenom and .venom. Both names of a pair are needed to use it, so keep them together
// in the group.
void CombatAndWaste(Text& t) {
  t.IndentedHeading("Here are some useful commands for combat and waste management.");
  t.Blank();
  t.Entry(Sysvar("mkslime"), "Turns some of my energy into slime, which makes it hard for ties to stick to me.");
  t.Entry(Sysvar("mkshell"), "Turns some of my energy into shell, which protects me from shots.");
  t.Entry(Sysvar("slime"), "How much slime have I got? Returns the number to me");
  t.Entry(Sysvar("shell"), "How much shell have I got? Returns the number to me");
  t.Entry(Sysvar("strvenom"), "Turns some of my energy into venom for my -3 shots.");
  // The price is quoted as two energy points for one venom point, so 10 points of venom would cost
  // 20 energy. The same rate stands as separate text under .strpoison.
  t.Continuations({"Hmm? It is a bit expensive though. Only one venom point for two energy points.",
                   "Still, one good sting can leave a bully going round in circles."});
  t.Entry(Sysvar("strpoison"), "Turns some of my energy into poison for when somebody takes a bite of me.");
  t.Continuations({"Hmm? This is a bit expensive too. Only one poison point for two energy points.",
                   "But anyone who tries to eat me will soon wish he hadn't."});
  t.Entry(Sysvar("venom"), "This tells me how much venom I have stored up. I can carry up to 32000 units.");
  t.Entry(Sysvar("poison"), "This tells me how much poison I have stored up. I can carry up to 32000 units of it too.");
  t.Entry(Sysvar("waste"), "This tells me how much waste I have accumulated. I can only carry 32000 units of it.");
  t.Continuations({"Waste builds up as I live and carrying too much of it is bad for me.",
                   "I had better get rid of it now and then with a -4 shot."});
  t.Entry(Sysvar("pwaste"), "This tells me how much permanent waste I have. I can never get rid of it.");
  t.Continuations({"It comes from the waste I have carried around for too long.",
                   "The more of it I have, the less efficient I become."});
  t.Entry(Sysvar("sun"), "Sun eh? That sounds pretty cool. What do you mean? it only returns a 1 if I am facing upwards?");
  t.Continuation("What is the point of that?");
}

// Describes most of its entries by pointing at the variable of the same name without the leading
// t. It therefore has to come after ReferenceVariables, and .readtie has to come first because the
// other entries mention it.
void TieReferenceVariables(Text& t) {
  t.IndentedHeading(
      "The Tie reference variables! This is where I read information about the robot on the other end of my tie.");
  t.Blank();
  t.Entry(Sysvar("readtie"), "I need to specify a tie id# to interogate before I can read values through it.");
  t.Continuation("This value stays with me for as long as I want so I only need to store it once.");
  auto throughTie = [&t](Sysvar tref) {
    // Dropping the first letter turns trefup into refup, giving "Exactly like .refup but reads
    // through the tie specified in .readtie." This suits only names made of t and a name that
    // ReferenceVariables describes; the shortened name itself is not checked.
    const std::string ref(tref.Name.substr(1));
    t.Entry(tref, "Exactly like ." + ref + " but reads through the tie specified in .readtie.");
  };
  // The names are written as Sysvar constants in the list, so they are checked while compiling
  // even though they reach Entry through a loop.
  for (Sysvar tref : {Sysvar("trefup"), Sysvar("trefdn"), Sysvar("trefsx"), Sysvar("trefdx"), Sysvar("trefaimsx"),
                      Sysvar("trefaimdx"), Sysvar("trefshoot"), Sysvar("trefeye"), Sysvar("trefnrg"),
                      Sysvar("trefage")})
    throughTie(tref);
  // Has a sentence of its own because ReferenceVariables has no .refbody to point at. To keep its
  // place in the order, the two names after it are passed to throughTie one by one and not in the
  // loop.
  t.Entry(Sysvar("trefbody"), "Reads the body body points of a tied robot through the tie specified in .readtie.");
  throughTie(Sysvar("treffixed"));
  throughTie(Sysvar("trefaim"));
}

}  // namespace

// Builds the whole text anew at each call and keeps no copy. Title first, then operators,
// comparisons and the introduction to the sysvars, then the groups, then the farewell.
std::string HelpText() {
  Text t;
  t.Line("\t\t\t\tVivarix V2.32beta DNA");
  t.Blank();
  t.IndentedHeading("This is a very brief listing of all the DNA commands and how they work");
  t.IndentedHeading("Just to keep it interesting it is told from a robot's eye view. HeHe!");
  t.Blank();
  Operators(t);
  Comparisons(t);
  SysvarIntroduction(t);
  using Group = void (*)(Text&);
  // The order of this table is the order of the printed help. Some groups refer back to earlier
  // ones, such as Secrets to Communication and TieReferenceVariables to ReferenceVariables, so
  // they cannot be moved freely. A new group is printed once its function is added here.
  const Group groups[] = {Movement,      Turning,       Shooting,     PoisonAndVenom,     SelfAndEyes,
                          Feelings,      Touches,       Place,        Position,           EnergyAndBody,
                          Buoyancy,      Reproduction,  Ties,         ReferenceVariables, PersonalVariables,
                          Communication, Secrets,       CombatAndWaste, TieReferenceVariables};
  for (Group group : groups) {
    group(t);
    // The blank line between groups is added in this loop, so a group function should not end with
    // one of its own.
    t.Blank();
  }
  // A second blank line after the last group sets the farewell apart.
  t.Blank();
  t.IndentedHeading(
      "Well that is all the stuff that they have given me so far. Maybe I will get more stuff to play with in later "
      "versions!");
  t.IndentedHeading("See You later");
  return t.Take();
}

}  // namespace DNA_Help
