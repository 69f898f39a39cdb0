/*
 * Turns held keys into a timed stream of notes, driven by a step matrix. Incoming notes only
 * update hold counts and velocities per key; the output is made in ProcessBlock, which reads the
 * settings, sends due note-offs, moves the beat clock and then plays the steps that fall inside
 * the block. Each set cell of a step's column picks held keys, which pass a random draw and get
 * octave copies. Note-offs beyond the block wait in pending_ with offsets counted from the next
 * block, so these phases must keep their order.
 */
#include "model/midi/YArp.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"

namespace {

// Row `set` full on every step, every other row clear.
bool HasOnlyFullRow(std::span<const YArpMatrix::Row> rows, int32_t set) noexcept {
  for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
    const uint8_t expected = r == set ? 1 : 0;
    for (uint8_t cell : rows[static_cast<size_t>(r)]) {
      // A stored cell is a flag: any non-zero byte counts as set.
      if ((cell != 0 ? 1 : 0) != expected) return false;
    }
  }
  return true;
}

void FillRow(YArpMatrix::Row& row) noexcept { row.fill(1); }

// The order is tied to StepsPerBeat: an even index is a straight rate, the odd one after it its
// triplet, and each pair doubles the speed.
const char* const kRateNames[YArp::kRateCount] = {"1/4x",   "1/4x T",  "1/8x",   "1/8x T",  "1/16x",
                                                  "1/16x T", "1/32x",  "1/32x T", "1/64x",  "1/64x T"};
const YEnumSetting::NameTable kRateTable = kRateNames;

YTinyString Help(const char* text) { return YTinyString(YString(text)); }

int32_t Clamped(int32_t value, int32_t low, int32_t high) noexcept { return std::clamp(value, low, high); }

// Octave shift of each octave row, velocity and length factor of each factor row.
constexpr int32_t kOctaveShift[YArpMatrix::kOctaveRows] = {2, 1, 0, -1, -2};
constexpr double kFactor[YArpMatrix::kFactorRows] = {1.0, 0.75, 0.5, 0.25};

}  // namespace

// Everything is cleared first, so each grid ends with exactly one full row, the pattern the
// default tests at the end look for.
void YArpMatrix::SetDefaults() noexcept {
  *this = YArpMatrix{};
  FillRow(notes[kDefaultNoteRow]);
  FillRow(octaves[kDefaultOctaveRow]);
  FillRow(velocities[kDefaultFactorRow]);
  FillRow(lengths[kDefaultFactorRow]);
  FillRow(probabilities[kDefaultFactorRow]);
}

// The matrices of all banks are allocated here at once, so GetBank can set up a bank during block
// processing without allocating. Bank 1 is filled right away, the others at first use.
YArp::YArp(YAudioPluginBase* owner)
    : Rate(&kRateTable, kRateCount), owner_(owner), banks_(std::make_unique<std::array<YArpMatrix, kBankCount>>()) {
  DefineParameters();
  pending_.Reserve(kPendingReserve);
  GetBank(1);
  Midi.Name = YString("ARP");
  velocity_.fill(1.0);
  Midi.Reset();
  random_ = kRandomSeed;
  // Connected last, so values set while the parameters are defined do not reach OnEnabledChanged
  // on a half-built object.
  Enabled.ValueEvent().AddCallback(&enabledReceiver_, &EnabledReceiver::OnValue);
}

YArp::~YArp() = default;

void YArp::DefineParameters() {
  YPluginComponentHost* host = owner_;
  DefineBoolParameter(Enabled, host, YString("Enabled"), YString("Enabled"), YTinyString(), false, 0, 0);
  Steps.GetSetting()->SetRange(1, YArpMatrix::kStepCount);
  DefineIntParameter(Steps, host, YString("Steps"), YString("Steps"),
                     Help("<name>Step count</name> controls the number of steps in the arpeggiator sequencer. "
                          "Please note that <value>up/down</value> and similar generators keep their own order "
                          "of notes, so for example if you enable <value>up</value> for all steps, then it "
                          "doesn't really matter how many steps you use."),
                     8);
  DefineListParameter(Rate, host, YString("Rate"), YString("Rate"),
                      Help("<name>Rate</name> defines the sequencer speed. It is always in sync with the host "
                           "and this parameter essentially controls the speed. The default value of 1/16 means "
                           "each step takes 1/16th. So in monophonic mode there would be 1 note emitted every "
                           "1/16th, 4 times per quarter note."),
                      kDefaultRate);
  Octaves.GetSetting()->SetRange(1, 5);
  DefineIntParameter(Octaves, host, YString("Octaves"), YString("Octaves"),
                     Help("<name>Octaves</name> controls how many octaves the arpeggiator can produce. 1 octave "
                          "means only the notes you are holding can be generated. A higher number makes it "
                          "possible to emit the same notes in higher octaves."),
                     1);
  NoteLength.GetSetting()->SetRange(0.0, 1.0);
  NoteLength.GetSetting()->SetDefault(1.0);
  NoteLength.GetSetting()->SetValue(1.0);
  DefineRangeParameter(NoteLength, host, YString("Note length"), YString("NoteLength"),
                       Help("<name>Note length</name> controls the length of each note. 100% basically produces "
                            "legato as each note is directly followed by the next one. Lower values makes the "
                            "emitted notes shorter, leading to staccato."));
  Shuffle.GetSetting()->SetRange(0.0, 2.0);
  Shuffle.GetSetting()->SetDefault(0.0);
  Shuffle.GetSetting()->SetValue(0.0);
  DefineRangeParameter(Shuffle, host, YString("Shuffle"), YString("Shuffle"),
                       Help("<name>Shuffle</name> modifies the timing so that the arpeggiator stops producing "
                            "straight notes, but rather shuffle (for a value of 100%) or even dotted (for a value "
                            "of 200%)."));
  SequenceLength.GetSetting()->SetRange(1, YArpMatrix::kStepCount);
  DefineIntParameter(SequenceLength, host, YString("Sequence length"), YString("SequenceLength"),
                     Help("<name>Sequencer length</name> controls the maximum sequence length for <value>up, "
                          "down...</value> and other generators. It lets you provide some sense of rhythm.<p>"
                          "<example>For example, if you hold 4 notes and the number of octaves is 3, then 12 "
                          "notes are generated by say <value>up</value> generator before the sequence starts "
                          "from the beginning. You may want to select a sequencer length of 8, so that it "
                          "starts repeating every 8 notes, which may be more natural in a typical 4/4 "
                          "rhythm.</example>"),
                     YArpMatrix::kStepCount);
  Channel.GetSetting()->SetRange(0, 16);
  DefineIntOffParameter(Channel, host, YString("Channel"), YString("Channel"),
                        Help("<name>Channel</name> controls the MIDI channel the arpeggiator produces notes on. Of "
                             "the value is not 'off', being the minimum, the arp will pass the input notes "
                             "through and produce the arpeggiator notes on the selected channel. This can be "
                             "used together with MIDI filtering to make different modules respond to different "
                             "notes - normal and arp notes."),
                        0);
  Channel.SetVersion(140000);
  Bank.GetSetting()->SetRange(1, kBankCount);
  DefineIntParameter(Bank, host, YString("Bank"), YString("Bank"),
                     Help("<name>Bank</name> lets you create multiple arpeggiator matrices and switch between "
                          "using automation, modulation etc."),
                     1);
  Bank.SetVersion(140300);
  DefineRangeParameter(Tempo, host, YString("Tempo"), YString("Tempo"),
                       Help("<name>Tempo</name> controls the tempo, which is normally synced to host, but you can "
                            "unsync the arp and let it flow on its own using this control."));
  DefineBoolParameter(Hold, host, YString("Hold"), YString("Hold"),
                      Help("<name>Hold</name> switch makes the arp listen only to note-on messages - pressing a "
                           "key once enables it and pressing it second time disables it."),
                      false, 0, 0);
}

// Fills the bank with defaults on first use. Banks count from 1, and a number outside 1 to
// kBankCount throws, which is why ProcessBlock clamps the setting first.
YArpMatrix& YArp::GetBank(int32_t bank) {
  if (bank < 1 || bank > kBankCount) throw YException(YString("Index out of range."), kErrorGeneral);
  const auto at = static_cast<size_t>(bank - 1);
  YArpMatrix& matrix = (*banks_)[at];
  if (!bankExists_[at]) {
    matrix.SetDefaults();
    bankExists_[at] = true;
  }
  return matrix;
}

// Unlike GetBank, this neither creates a bank nor throws: a bad number and an unused bank both
// give null, so the caller must test the result.
YArpMatrix* YArp::FindBank(int32_t bank) const noexcept {
  if (bank < 1 || bank > kBankCount || !bankExists_[static_cast<size_t>(bank - 1)]) return nullptr;
  return &(*banks_)[static_cast<size_t>(bank - 1)];
}

// Only the flags are cleared. The old cells stay in memory until GetBank is next asked for such a
// bank and overwrites them with the defaults.
void YArp::FreeBanksAfterFirst() noexcept { std::fill(bankExists_.begin() + 1, bankExists_.end(), false); }

void YArp::RegisterParameters(int32_t orderValue) {
  if (owner_ == nullptr) return;
  YParameterInterface* const parameters[] = {&Enabled,  &Steps,          &Rate,    &Octaves, &NoteLength, &Shuffle,
                                             &SequenceLength, &Channel, &Bank,    &Tempo,   &Hold};
  for (YParameterInterface* parameter : parameters) {
    // AddParameter turns the prefix into the row's name, so each row starts from a fresh one.
    YString prefix("Arpeggiator");
    owner_->SetParameterAutomatable(parameter, prefix, orderValue, YAutomatable::Keep, YVersionRule::KeepLarger);
  }
}

// EnabledSeen holds the last handled state, so a notification without a real change resets
// nothing. Switching on resets as well as switching off.
void YArp::OnEnabledChanged() {
  const bool on = Enabled.GetValue();
  if (on == EnabledSeen) return;
  EnabledSeen = on;
  if (owner_ == nullptr) return;
  if (YMIDIProcessor* midi = owner_->GetArpMIDIProcessor()) midi->ProcessResetAll();
}

void YArp::ResetState() {
  position_ = -10.0;
  nextStep_ = -10.0;
  held_.fill(0);
  velocity_.fill(1.0);
  stepIndex_ = 0;
  counters_.fill(0);
  notesChanged_ = false;
  Midi.Reset();
  pending_.Clear();
  random_ = kRandomSeed;
}

int32_t YArp::GetOutputChannel() const noexcept { return Clamped(Channel.GetSetting()->GetValue(), 0, 16); }

int32_t YArp::GetRateIndex() const noexcept { return Clamped(Rate.GetSetting()->GetValue(), 0, kRateCount - 1); }

// Index 4 (1/16x) gives 1 << 2 = 4 steps per beat; index 5, its triplet, gives 4 * 1.5 = 6.
double YArp::StepsPerBeat(int32_t rateIndex) noexcept {
  const double power = static_cast<double>(1 << (Clamped(rateIndex, 0, kRateCount - 1) / 2));
  return (rateIndex & 1) != 0 ? power * 1.5 : power;
}

// A linear congruential generator with 48 bits of state. The lowest 16 bits are dropped because,
// with a power-of-two modulus, low bits repeat after short periods.
uint32_t YArp::Draw() noexcept {
  random_ = (random_ * 25214903917ull + 11ull) & ((uint64_t{1} << 48) - 1);
  return static_cast<uint32_t>(random_ >> 16);
}

void YArp::MidiPart::ProcessNote(YMIDINoteEvent& event) {
  YMIDIProcessorBase::ProcessNote(event);
  YGuarded("YArp::ProcessNote", [&] { arp_.ProcessNote(event); });
}

// Only records the key; ProcessBlock makes the notes. Without Hold a key is counted, so two
// presses need two releases; with Hold each press toggles it and releases are ignored. Only a key
// going down marks the chord as changed, so a release does not restart the sequence.
void YArp::ProcessNote(const YMIDINoteEvent& event) {
  if (event.Note >= 128) return;
  const auto note = static_cast<size_t>(event.Note);
  if (!Hold.GetValue()) {
    if (event.IsNoteOn()) {
      velocity_[note] = event.Velocity;
      ++held_[note];
      notesChanged_ = true;
    } else {
      // Raising the count to 1 before subtracting keeps it from going negative: a release without
      // a press gives max(0, 1) - 1 = 0.
      held_[note] = std::max(held_[note], 1) - 1;
    }
    return;
  }
  if (!event.IsNoteOn()) return;
  held_[note] = held_[note] > 0 ? 0 : 1;
  if (held_[note] == 1) {
    velocity_[note] = event.Velocity;
    notesChanged_ = true;
  }
}

void YArp::StartSequence() {
  if (owner_ != nullptr) owner_->ResetModulatorsForArp();
}

// The event is taken by value because PlayStep builds the note-off from its note-on after this
// call and needs that record unchanged.
void YArp::Emit(YMIDIProcessor& midi, YMIDINoteEvent event) {
  // Each receiver gets its own copy: the note bookkeeping writes its counts into the record.
  YMIDINoteEvent forChildren = event;
  midi.ForwardNoteToChildren(forChildren);
  YMIDINoteEvent forTables = event;
  midi.ProcessNotePerformCore(forTables, true);
  midi.SendNote(event.Offset, event.Channel, event.Note, event.Velocity, event.IsNoteOn());
}

void YArp::Process(int32_t n) {
  if (!Enabled.GetValue()) return;
  YGuarded("YArp::Process", [&] { ProcessBlock(n); });
}

namespace {

// What one step column of a bank says.
struct StepColumn {
  int32_t octaveShifts[YArpMatrix::kOctaveRows];
  int32_t octaveCount = 0;
  double velocityFactor = 0.0;
  double lengthFactor = 0.0;
  // 4 (always) ... 1 (seldom), 0 without a row: a chosen note plays when a draw of 0 ... 4 is at most this.
  int32_t level = 0;
};

// All set octave rows count, each giving one copy, and without any the note plays once, unshifted.
// Without a length row the factor stays 0, and PlayStep falls back to its shortest note.
StepColumn ReadColumn(const YArpMatrix& matrix, size_t column) noexcept {
  StepColumn step;
  for (int32_t r = 0; r < YArpMatrix::kOctaveRows; ++r) {
    if (matrix.octaves[static_cast<size_t>(r)][column] != 0) step.octaveShifts[step.octaveCount++] = kOctaveShift[r];
  }
  if (step.octaveCount == 0) step.octaveShifts[step.octaveCount++] = 0;
  // The top set row counts.
  for (int32_t r = YArpMatrix::kFactorRows - 1; r >= 0; --r) {
    if (matrix.velocities[static_cast<size_t>(r)][column] != 0) step.velocityFactor = kFactor[r];
    if (matrix.lengths[static_cast<size_t>(r)][column] != 0) step.lengthFactor = kFactor[r];
  }
  if (matrix.probabilities[0][column] != 0) {
    step.level = 4;
  } else if (matrix.probabilities[1][column] != 0) {
    step.level = 3;
  } else if (matrix.probabilities[2][column] != 0) {
    step.level = 2;
  } else if (matrix.probabilities[3][column] != 0) {
    step.level = 1;
  }
  return step;
}

}  // namespace

// Takes one snapshot, so all steps of a block share the same values. The clamps matter because
// these numbers later serve as divisors and index limits. The owner must not be null, which
// ProcessBlock checks first; on false the block must be skipped.
bool YArp::ReadBlockValues(const YMIDIProcessor& midi, BlockValues& block) {
  block.synced = Tempo.FollowsHost();
  double tempo = block.synced ? midi.Tempo : Tempo.GetSetting()->GetValue();
  // A stopped or broken host clock (0, negative, NaN) would make a beat infinitely long.
  if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = 120.0;
  const double rate = owner_->GetSampleRate();
  if (!(rate >= 1.0) || !std::isfinite(rate)) return false;  // not set up yet
  block.samplesPerBeat = rate * 60.0 / tempo;
  // The host clock is read four samples early. Beat 1.0 at 4 steps per beat then lies just below 4
  // steps, so ceil and trunc + 1 in SyncClock both arrive at step 4; at exactly 4 the latter would
  // give 5.
  block.hostBeat = midi.Position - 4.0 / std::max(1.0, block.samplesPerBeat);
  block.stepsPerBeat = StepsPerBeat(GetRateIndex());
  block.lengthMultiplier = NoteLength.GetSetting()->GetValue() * (NoteLength8 ? 8.0 : 1.0);
  const double shuffleValue = Shuffle.GetSetting()->GetValue();
  // The result is a fraction of a step. A value of 1.0 gives 1/3, so a pair of steps lasts 4/3 and
  // 2/3, a ratio of 2 to 1; 2.0 gives 1/2, so 3/2 and 1/2, the dotted 3 to 1.
  block.shuffle = std::fabs(shuffleValue) < 1e-10 ? 0.0
                  : shuffleValue <= 1.0          ? shuffleValue / 3.0
                                                 : shuffleValue / 6.0 + 1.0 / 6.0;
  block.playing = (midi.TransportFlags & YMIDIProcessor::kTransportPlaying) != 0;
  block.steps = Clamped(Steps.GetSetting()->GetValue(), 1, YArpMatrix::kStepCount);
  block.octaves = Clamped(Octaves.GetSetting()->GetValue(), 1, 5);
  block.sequenceLength = Clamped(SequenceLength.GetSetting()->GetValue(), 1, YArpMatrix::kStepCount);
  const int32_t outputChannel = GetOutputChannel();
  block.channel = static_cast<uint8_t>(outputChannel <= 1 ? 0 : outputChannel - 1);
  return true;
}

// Offsets here count from the start of the current block. At the first note-off that is not due,
// all remaining ones are moved to count from the next block: with n = 512, 700 becomes 188. This
// must run before PlayStep appends, since the offsets added there are already moved.
void YArp::PlayDueNoteOffs(YMIDIProcessor& midi, int32_t n) {
  pending_.SortByOffset();
  while (pending_.GetCount() > 0) {
    if (pending_[0].Offset >= n) {
      for (int32_t i = 0; i < pending_.GetCount(); ++i) pending_[i].Offset -= n;
      break;
    }
    const YMIDINoteEvent due = pending_[0];
    Emit(midi, due);
    pending_.RemoveAt(0, false);
  }
}

// Returns the beat at the block's start and leaves position_ at its end. With a stopped transport
// or an unsynced tempo, position_ itself is the clock, so steps go on without the host. With
// AutoReset the step index is left alone, and the position jumps only over a gap of a beat or
// more.
double YArp::SyncClock(const BlockValues& block, int32_t n) {
  const double d = block.stepsPerBeat;
  const double beat = block.synced && block.playing ? block.hostBeat : position_;
  if (block.playing) {
    if (!AutoReset) {
      position_ = beat;
      // Step time and index follow from the beat alone: beat 1.1 at 4 steps per beat is 4.4, so
      // the next step is at 5 / 4 = 1.25 and, with 8 steps, has index 5.
      nextStep_ = std::ceil(beat * d) / d;
      // A count-in gives negative positions: the step index wraps by a floor modulo.
      const double t = std::trunc(beat * d) + 1.0;
      const double wrapped = t - static_cast<double>(block.steps) * std::floor(t / block.steps);
      stepIndex_ = std::isfinite(wrapped) ? Clamped(static_cast<int32_t>(wrapped), 0, block.steps - 1) : 0;
    } else if (std::fabs(position_ - beat) >= 1.0) {
      position_ = beat;
      nextStep_ = std::ceil(beat * d) / d;
    }
  }
  position_ = position_ + n / block.samplesPerBeat;
  return beat;
}

// Turns a matrix row into a range of indices into the held keys plus a shift in semitones. At
// least one key must be held, since the count is a divisor. The moving generators treat keys and
// octaves as one run of U notes: with 3 keys, position 4 is the second key one octave up. Each has
// its own counter, which moves only on steps where its row is set.
YArp::NoteChoice YArp::ChooseNotes(int32_t row, int32_t heldCount, int32_t octaves, const NoteCycle& cycle) {
  const int32_t H = heldCount;
  const int32_t U = cycle.notes;
  NoteChoice choice;
  // The two-step generators: past the cycle, odd counts start over at 0, even ones at the second note.
  auto byTwo = [&](int32_t& counter) {
    // With a cycle of 4 notes this yields 0 and 2, then 4 becomes 1, then 3, then 5 becomes 0, so
    // every note is reached.
    int32_t c = counter;
    if (c >= cycle.once) c = (c & 1) != 0 ? 0 : std::min(U, 2) - 1;
    counter = c + 2;
    return c;
  };
  if (row <= 12) {
    choice.shift = 12 - row;
  } else if (row <= 16) {
    // These rows pick the second to fifth held key and wrap in a smaller chord: row 15 with 3 keys
    // gives 3 % 3 = 0, the lowest.
    choice.first = choice.last = (row - 12) % H;
  } else if (row == 17) {
    uint32_t v = Draw();
    if (v >= static_cast<uint32_t>(U)) v %= static_cast<uint32_t>(U);
    choice.shift = 12 * static_cast<int32_t>(v / static_cast<uint32_t>(H));
    choice.first = choice.last = static_cast<int32_t>(v % static_cast<uint32_t>(H));
  } else if (row == 18) {
    int32_t c = counters_[0];
    // Testing before use catches a counter left over from a larger chord, which would otherwise
    // index past the smaller one.
    if (c >= cycle.once) c = 0;
    choice.shift = 12 * (c / H);
    choice.first = choice.last = c % H;
    counters_[0] = c + 1;
  } else if (row == 19) {
    const int32_t c = byTwo(counters_[1]);
    choice.shift = 12 * (c / H);
    choice.first = choice.last = c % H;
  } else if (row == 20) {
    int32_t c = counters_[2];
    if (c >= cycle.once) c = 0;
    // Counts from the top: c = 0 is the highest key in the highest octave.
    choice.shift = 12 * (octaves - 1 - c / H);
    choice.first = choice.last = H - 1 - c % H;
    counters_[2] = c + 1;
  } else if (row == 21) {
    const int32_t c = byTwo(counters_[3]);
    choice.shift = 12 * (octaves - 1 - c / H);
    choice.first = choice.last = H - 1 - c % H;
  } else if (row == 22) {
    int32_t c = counters_[4];
    if (c >= cycle.upDown) c = 0;
    // With U = 4 this plays 0 1 2 3 2 1 and starts again, so neither end repeats. A single note
    // makes the cycle 0, which resets c each time.
    const int32_t p = c < U ? c : 2 * U - 2 - c;
    choice.shift = 12 * (p / H);
    choice.first = choice.last = p % H;
    counters_[4] = c + 1;
  } else if (row == 23) {
    int32_t c = counters_[5];
    if (c >= cycle.downUp) c = 0;
    // With U = 4 this plays 0 1 2 3 3 2 1 0, sounding both ends twice.
    const int32_t p = c < U ? c : 2 * U - 1 - c;
    choice.shift = 12 * (p / H);
    choice.first = choice.last = p % H;
    counters_[5] = c + 1;
  } else {
    choice.last = H - 1;
  }
  return choice;
}

// Must run before nextStep_ moves on, because the notes take their start time and length from it.
void YArp::PlayStep(YMIDIProcessor& midi, const BlockValues& block, const YArpMatrix& matrix, const uint8_t* held,
                    int32_t heldCount, int32_t offset, double stepEnd, int32_t n) {
  // ---- the step's column ----
  const auto column = static_cast<size_t>(stepIndex_ & (YArpMatrix::kStepCount - 1));
  const StepColumn step = ReadColumn(matrix, column);

  // ---- the lengths of the generators' cycles and of the step's notes ----
  NoteCycle cycle;
  // For example, 3 keys over 2 octaves make 6 notes: 6 for a one-way run, 10 for up and back
  // without repeated ends, 12 with them. The sequence length cuts each of these short.
  cycle.notes = heldCount * block.octaves;
  cycle.once = std::min(cycle.notes, block.sequenceLength);
  cycle.upDown = std::min(2 * cycle.notes - 2, block.sequenceLength);
  cycle.downUp = std::min(2 * cycle.notes, block.sequenceLength);
  const double noteLength = (stepEnd - nextStep_) * block.lengthMultiplier * step.lengthFactor;
  const double noteOffTime = nextStep_ + noteLength;
  const double lengthSamples = std::clamp(std::trunc(noteLength * block.samplesPerBeat), -1e9, 1e9);
  // Ending two samples early puts the note-off of a full-length note before the next step's
  // note-on: 6000 samples become 5998. The shortest note lasts one sample, so its note-off still
  // follows its note-on.
  const int32_t noteOffDelay = lengthSamples < 4.0 ? 1 : static_cast<int32_t>(lengthSamples) - 2;

  // ---- each set row's notes, with their octave copies ----
  for (int32_t row = 0; row < YArpMatrix::kNoteRows; ++row) {
    if (matrix.notes[static_cast<size_t>(row)][column] == 0) continue;
    const NoteChoice choice = ChooseNotes(row, heldCount, block.octaves, cycle);
    for (int32_t i = choice.first; i <= choice.last; ++i) {
      const int32_t key = held[i];
      const double base = IgnoreVelocity ? 1.0 : velocity_[static_cast<size_t>(key)];
      // One draw per chosen note: its octave copies play or skip together.
      if (static_cast<int32_t>(Draw() % 5u) > step.level) continue;
      const int32_t shifted = key + choice.shift;
      const double velocity = base * step.velocityFactor;
      for (int32_t k = 0; k < step.octaveCount; ++k) {
        const int32_t finalNote = shifted + 12 * step.octaveShifts[k];
        // Copies outside the MIDI range are dropped, not folded back: key 120 raised by an octave
        // would be 132.
        if (finalNote < 0 || finalNote > 127) continue;
        YMIDINoteEvent on;
        on.Offset = offset;
        on.Time = nextStep_;
        on.Channel = block.channel;
        on.Note = static_cast<uint8_t>(finalNote);
        on.Kind = YMIDINoteEvent::kNoteOn;
        on.Velocity = velocity;
        Emit(midi, on);
        YMIDINoteEvent off = on;
        off.Time = noteOffTime;
        off.Kind = YMIDINoteEvent::kNoteOff;
        const int64_t offOffset = static_cast<int64_t>(offset) + noteOffDelay;
        // With offset 100, a delay of 5998 and n = 512, the note-off is stored at 6098 - 512 =
        // 5586, counted from the next block.
        if (offOffset < n) {
          off.Offset = static_cast<int32_t>(offOffset);
          Emit(midi, off);
        } else {
          off.Offset = static_cast<int32_t>(std::min<int64_t>(offOffset - n, INT32_MAX));
          pending_.Append(off);
        }
      }
    }
  }
}

void YArp::ProcessBlock(int32_t n) {
  if (owner_ == nullptr || n <= 0) return;
  YMIDIProcessor* midiPointer = owner_->GetArpMIDIProcessor();
  if (midiPointer == nullptr) return;
  YMIDIProcessor& midi = *midiPointer;

  // ---- 1. the block's values ----
  BlockValues block;
  if (!ReadBlockValues(midi, block)) return;
  const YArpMatrix& matrix = GetBank(Clamped(Bank.GetSetting()->GetValue(), 1, kBankCount));

  // ---- 2. note-offs left over from earlier blocks ----
  PlayDueNoteOffs(midi, n);

  // ---- 3. the clock ----
  const double beat = SyncClock(block, n);
  const double d = block.stepsPerBeat;
  const double shuffle = block.shuffle;
  // The step grid at the block's start, and its even step (where a shuffled sequence restarts).
  double grid = std::ceil(beat * d);
  // A block starting less than a tenth of a step after a grid line still counts as on it: 4.05
  // steps gives 5, then 4, so a new chord sounds at once; 4.4 stays at 5.
  if (grid - beat * d > 0.9) grid -= 1.0;
  const double evenGrid = std::trunc(grid / 2.0) * 2.0;

  // ---- 4. the steps that fall into the block ----
  std::array<uint8_t, 128> held{};
  int32_t heldCount = 0;
  bool heldBuilt = false;
  bool stepped = false;
  // The limit bounds the work of one block when nextStep_ lags far behind the clock.
  for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
    // A changed chord restarts the sequence, at the next even step while shuffled.
    if (AutoReset && notesChanged_) {
      // On an odd step the flag stays set: this pass goes on with that step, and the restart
      // follows once the index is even again.
      if (!(shuffle != 0.0 && (stepIndex_ & 1) != 0)) {
        stepIndex_ = 0;
        counters_.fill(0);
        notesChanged_ = false;
        nextStep_ = (shuffle != 0.0 ? evenGrid : grid) / d;
        StartSequence();
      }
    } else if (stepIndex_ == 0) {
      StartSequence();
    }

    const double offsetSamples = std::trunc((nextStep_ - beat) * block.samplesPerBeat);
    if (!(offsetSamples < n)) break;  // also ends the loop for a NaN clock
    // A restart can put nextStep_ before the block's start; such a step plays on the first sample.
    const int32_t offset = static_cast<int32_t>(std::max(0.0, offsetSamples));

    // Even steps are lengthened by the shuffle, odd ones shortened by as much.
    const double stepsAtNext = nextStep_ * d;
    // With a shuffle of 1/3, an even step at 4 ends at 5 1/3, and the odd one after it at rint(5)
    // + 1 = 6, back on the grid. The rounding keeps small errors from adding up.
    const double stepEnd =
        ((stepIndex_ & 1) == 0 ? std::rint(stepsAtNext) + 1.0 + shuffle : std::rint(stepsAtNext - shuffle) + 1.0) / d;

    stepped = true;
    // Built at the block's first step, in ascending key order, which ChooseNotes needs for its
    // lowest and highest keys.
    if (!heldBuilt) {
      heldBuilt = true;
      for (int32_t note = 0; note < 128; ++note) {
        if (held_[static_cast<size_t>(note)] > 0) held[static_cast<size_t>(heldCount++)] = static_cast<uint8_t>(note);
      }
    }
    // Without held keys the step is silent, but the clock and the index still advance.
    if (heldCount > 0) PlayStep(midi, block, matrix, held.data(), heldCount, offset, stepEnd, n);
    nextStep_ = stepEnd;
    stepIndex_ = (stepIndex_ + 1) % block.steps;
  }

  // ---- 5. the step notice ----
  if (stepped) stepNoticeDue_ = true;
  // Tested apart from stepped, so a notice that found the lock taken is tried again even in a
  // block without a step.
  if (stepNoticeDue_) PostStepNotice();
}

void YArp::PostStepNotice() {
  // Nobody listens: nothing to tell, and no lock to try.
  if (stepEvent_.IsCertainlyUnheard()) {
    stepNoticeDue_ = false;
    return;
  }
  // The GUI may hold the global lock for a while (a flush of the deferred calls): one try, and when
  // it is taken the notice is left to the next block. The lock is re-entrant, so the holds inside
  // the post do not wait either.
  YLock& global = GetGlobalLock();
  // The flag stays set on this exit, which is what brings the notice back in the next block.
  if (!global.Lock(false)) return;
  struct Release {
    YLock& lock;
    ~Release() { lock.Unlock(); }
  } release{global};
  stepNoticeDue_ = false;
  // One pending notice is enough for a repaint, however many blocks stepped before the flush.
  if (stepEvent_.GetCallbackCount() > 0 && stepEvent_.GetPendingCount() == 0) {
    stepEvent_.PostPendingEvent(&GetDeferredCallQueue(), YArpStepArgs{nullptr});
  }
}

bool YArp::IsNoteMatrixDefault(const YArpMatrix& matrix) noexcept {
  return HasOnlyFullRow(matrix.notes, YArpMatrix::kDefaultNoteRow);
}

bool YArp::IsOctaveMatrixDefault(const YArpMatrix& matrix) noexcept {
  return HasOnlyFullRow(matrix.octaves, YArpMatrix::kDefaultOctaveRow);
}

// Velocities, lengths and probabilities share one default row, so this test fits all three grids.
bool YArp::IsStepMatrixDefault(const YArpMatrix::FactorRows& matrix) noexcept {
  return HasOnlyFullRow(matrix, YArpMatrix::kDefaultFactorRow);
}
