/*
 * Builds the panel of model settings and converts both ways between its controls and a
 * ModelChoice. The combo boxes carry meaning by position, so the order in which entries are added
 * must agree with the index tables used to read and show them. Picking another material runs
 * MaterialChanged, which clears the lattice fields and resets silicon-only models. Code that shows
 * or restores a state therefore sets the material first and the lattice texts last. ShownChoice
 * reads without complaint, and Choice builds on it, adding the checked number fields and throwing
 * on the first bad one.
 */
#include "window/dialogs/model_options.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVariant>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"
#include "simulation/base/value_rules.h"
#include "simulation/model/model_parameters.h"

namespace carrier {

namespace {

// Entry 0 in donor and acceptor boxes alike, so MaterialChanged can reset all four with one index.
constexpr int kIsolated = 0;

// The combo entries of a donor (level, P, As) and an acceptor (level, B).
IonisationModel ModelAt(bool donor, int index) {
  if (index == kIsolated) return IonisationModel::kIsolatedLevel;
  // An acceptor box has a single entry past the level, so whatever is not 0 means B.
  if (!donor) return IonisationModel::kAltermattB;
  return index == 1 ? IonisationModel::kAltermattP : IonisationModel::kAltermattAs;
}

// The inverse of ModelAt: a donor box at 2 gives As, and As gives 2 again. P and B share 1 because
// they stand in different boxes, P with the donors and B with the acceptors.
int IndexOf(IonisationModel m) {
  switch (m) {
    case IonisationModel::kAltermattP:
    case IonisationModel::kAltermattB:
      return 1;
    case IonisationModel::kAltermattAs:
      return 2;
    case IonisationModel::kIsolatedLevel:
      break;
  }
  return kIsolated;
}

// A number typed in `edit` that keeps the rule of its kind, as the batch programs
// and the module check it; empty gives `empty`. `name` as shown beside it.
double RuledNumber(const QLineEdit* edit, const std::string& name, ValueKind kind, double empty, char separator) {
  const std::string text = edit->text().trimmed().toStdString();
  if (text.empty()) return empty;
  double value = 0;
  try {
    value = ParseNumber(text, separator);
  } catch (CommandError& e) {
    // Caught by reference and rethrown with a bare throw, so the parser's own error goes on with
    // the field's name attached.
    e.AddDetail(detail_labels::kField, name);
    throw;
  }
  if (ValueProblem(kind, value).empty()) return value;
  const ValueRange range = RangeOf(kind);
  // Two wordings for a number that breaks its rule: zero, negative or NaN is told to be positive,
  // while a positive number outside the range is told the limits. The test is !(value > 0) rather
  // than value <= 0 because a NaN fails each comparison and would otherwise get the range message.
  const QString message =
      !(value > 0)
          ? QCoreApplication::translate("carrier::ModelOptionsPanel", "%1 は正の数にしてください。")
                .arg(QString::fromStdString(name))
          : QCoreApplication::translate("carrier::ModelOptionsPanel", "%1 は %2 から %3%4 の範囲にしてください。")
                .arg(QString::fromStdString(name), QString::fromStdString(FormatGeneral(range.lowest, separator)),
                     QString::fromStdString(FormatGeneral(range.highest, separator)), QString::fromUtf8(range.unit));
  CommandError e(message.toStdString());
  e.AddDetail(detail_labels::kField, name);
  throw e;
}

QString Short(double v, char separator) { return QString::fromStdString(FormatGeneral(v, separator)); }

// Every digit a fitted value needs to come back the same.
QString RoundTrip(double v, char separator) {
  // The formatted text has a point; it is swapped for the user's separator so that RuledNumber,
  // which parses with that separator, can read the field back.
  QString text = QString::fromStdString(FormatRoundTrip(v));
  text.replace(QLatin1Char('.'), QLatin1Char(separator));
  return text;
}

// This order (electron mobility, hole mobility, electron exponent, hole exponent) is also that of
// LatticeEdits and of the own and given arrays below. They are matched by index alone, so a change
// here must be made in all of them.
constexpr const char* kLatticeNames[4] = {"muL_n", "muL_p", "beta_n", "beta_p"};
// Marks a lattice field with nothing usable in it. NaN is unequal even to itself, so it has to be
// tested with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The rows are built before the material's signal is connected, because MaterialChanged touches
// boxes and fields from nearly every row and their pointers are unset until then. BuildLatticeRow
// must also follow BuildTransportRows, whose MobilityBox it connects to. The closing call to
// MaterialChanged fills in the placeholders for the material selected at the start.
ModelOptionsPanel::ModelOptionsPanel(QWidget* parent, char decimalSeparator)
    : QGroupBox(parent), separator_(decimalSeparator) {
  setObjectName(QStringLiteral("ModelOptions"));
  auto* grid = new QGridLayout(this);
  // Eight rows in the room above the read-out: no title (the tab names the page), tight rows.
  grid->setContentsMargins(4, 3, 4, 3);
  grid->setVerticalSpacing(2);
  grid->setHorizontalSpacing(4);
  BuildMaterialRows(*grid);
  BuildNumberRows(*grid);
  BuildIonisationRows(*grid);
  BuildTransportRows(*grid);
  BuildLatticeRow(*grid);
  connect(MaterialBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { MaterialChanged(); });
  MaterialChanged();
}

// Labels take column 0, leaving columns 1 to 4 for controls; most of these span two columns, while
// the range and lattice fields take one each.
void ModelOptionsPanel::AddRowLabel(QGridLayout& grid, const QString& text, int row) {
  grid.addWidget(new QLabel(text, this), row, 0);
}

void ModelOptionsPanel::BuildMaterialRows(QGridLayout& grid) {
  AddRowLabel(grid, tr("材料"), 0);
  MaterialBox = new QComboBox(this);
  MaterialBox->setObjectName(QStringLiteral("MaterialBox"));
  // The built-in materials come first and in their own order, which ShownMaterial relies on to
  // turn an index into a material.
  for (const MaterialDefinition& m : BuiltInMaterials()) MaterialBox->addItem(QString::fromStdString(m.name));
  MaterialBox->setToolTip(tr("Si はこのモデル本来のシリコン、Si-lit は最新の定数によるシリコン"));
  grid.addWidget(MaterialBox, 0, 1, 1, 2);
  MaterialFileButton = new QPushButton(tr("ファイル..."), this);
  MaterialFileButton->setObjectName(QStringLiteral("MaterialFileButton"));
  grid.addWidget(MaterialFileButton, 0, 3, 1, 2);

  AddRowLabel(grid, tr("統計"), 1);
  StatisticsBox = new QComboBox(this);
  StatisticsBox->setObjectName(QStringLiteral("StatisticsBox"));
  StatisticsBox->addItem(QStringLiteral("Boltzmann"));
  StatisticsBox->addItem(QStringLiteral("Fermi-Dirac"));
  grid.addWidget(StatisticsBox, 1, 1, 1, 2);
}

void ModelOptionsPanel::BuildNumberRows(QGridLayout& grid) {
  AddRowLabel(grid, tr("縮退度 gD, gA"), 2);
  DonorDegeneracyEdit = new QLineEdit(this);
  DonorDegeneracyEdit->setObjectName(QStringLiteral("DonorDegeneracyEdit"));
  AcceptorDegeneracyEdit = new QLineEdit(this);
  AcceptorDegeneracyEdit->setObjectName(QStringLiteral("AcceptorDegeneracyEdit"));
  grid.addWidget(DonorDegeneracyEdit, 2, 1, 1, 2);
  grid.addWidget(AcceptorDegeneracyEdit, 2, 3, 1, 2);

  AddRowLabel(grid, tr("刻み, To～Te [K]"), 3);
  // The same 0.1 that Choice uses when this field is empty; keep the two together.
  StepEdit = new QLineEdit(Short(0.1, separator_), this);
  StepEdit->setObjectName(QStringLiteral("StepEdit"));
  grid.addWidget(StepEdit, 3, 1, 1, 2);
  RangeFromEdit = new QLineEdit(this);
  RangeFromEdit->setObjectName(QStringLiteral("RangeFromEdit"));
  RangeFromEdit->setToolTip(QStringLiteral("To [K]"));
  grid.addWidget(RangeFromEdit, 3, 3);
  RangeToEdit = new QLineEdit(this);
  RangeToEdit->setObjectName(QStringLiteral("RangeToEdit"));
  RangeToEdit->setToolTip(QStringLiteral("Te [K]"));
  grid.addWidget(RangeToEdit, 3, 4);
}

void ModelOptionsPanel::BuildIonisationRows(QGridLayout& grid) {
  AddRowLabel(grid, tr("電離モデル"), 4);
  static const char* const kNames[4] = {"IonisationNd1", "IonisationNd2", "IonisationNa1", "IonisationNa2"};
  static const char* const kSpecies[4] = {"Nd1", "Nd2", "Na1", "Na2"};
  // Indices 0 and 1 are donors, 2 and 3 acceptors. ShownChoice and Show split the boxes at the
  // same place.
  for (int i = 0; i < 4; ++i) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(kNames[i]));
    box->addItem(tr("準位"));
    if (i < 2) {
      box->addItem(QStringLiteral("P"));
      box->addItem(QStringLiteral("As"));
    } else {
      box->addItem(QStringLiteral("B"));
    }
    box->setToolTip(QString::fromLatin1(kSpecies[i]) +
                    tr(": 準位 = 孤立した準位。P, As, B = Altermatt ら (2006) のドーピング依存モデル (シリコンのみ)"));
    IonisationBoxes[i] = box;
  }
  // Each box named by its species, donors on one row and acceptors on the next.
  for (int row = 0; row < 2; ++row) {
    // Has no parent until addLayout hands it to the grid, which then owns it. Row 0 takes boxes 0
    // and 1 to grid row 4, row 1 takes boxes 2 and 3 to grid row 5.
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    for (int i = 2 * row; i < 2 * row + 2; ++i) {
      auto* species = new QLabel(QString::fromLatin1(kSpecies[i]), this);
      species->setObjectName(QString::fromLatin1(kNames[i]) + QStringLiteral("Label"));
      species->setBuddy(IonisationBoxes[i]);
      line->addWidget(species);
      line->addWidget(IonisationBoxes[i], 1);
    }
    grid.addLayout(line, 4 + row, 1, 1, 4);
  }
}

void ModelOptionsPanel::BuildTransportRows(QGridLayout& grid) {
  AddRowLabel(grid, tr("ギャップ縮小"), 6);
  GapNarrowingBox = new QComboBox(this);
  GapNarrowingBox->setObjectName(QStringLiteral("GapNarrowingBox"));
  GapNarrowingBox->addItem(tr("なし"));
  GapNarrowingBox->addItem(QStringLiteral("Klaassen 1992"));
  GapNarrowingBox->setToolTip(
      tr("高濃度ドープによるバンドギャップ縮小: Klaassen, Slotboom, de Graaff (1992)、"
         "全不純物濃度から。半分は Ec、半分は Ev が動きます (シリコンのみ)"));
  grid.addWidget(GapNarrowingBox, 6, 1, 1, 2);

  AddRowLabel(grid, tr("移動度"), 7);
  MobilityBox = new QComboBox(this);
  MobilityBox->setObjectName(QStringLiteral("MobilityBox"));
  MobilityBox->addItem(tr("なし"));
  MobilityBox->addItem(tr("散乱"));
  MobilityBox->addItem(QStringLiteral("Arora 1982"));
  MobilityBox->addItem(QStringLiteral("Klaassen 1992"));
  MobilityBox->setToolTip(
      tr("抵抗率とホール係数のための移動度: 散乱 = 格子、イオン化不純物 (Brooks-Herring)、中性不純物 (Erginsoy) "
         "の緩和時間をエネルギーごとに Matthiessen の規則で合成し、キャリアの分布で平均 (材料の値)。"
         "Arora = Arora ら (1982) の経験式 (シリコンのみ)。キャリア密度は変わりません"));
  grid.addWidget(MobilityBox, 7, 1, 1, 2);
  HallFactorBox = new QComboBox(this);
  HallFactorBox->setObjectName(QStringLiteral("HallFactorBox"));
  // The entry's data is the pair of factors for electrons and holes. The next entry holds an
  // invalid QVariant instead, and that is how ShownChoice recognises factors taken from the
  // mechanism.
  HallFactorBox->addItem(QStringLiteral("r = 1"), QVariantList{1.0, 1.0});
  HallFactorBox->addItem(tr("r: 機構から"), QVariant());
  HallFactorBox->setToolTip(
      tr("ホール因子: 1、または散乱機構の緩和時間の平均 <τ²>/<τ>² から "
         "(格子だけなら 3π/8、イオン化不純物だけなら約 315π/512、中性不純物だけなら "
         "1。機構の移り変わりでなめらかに変化)"));
  grid.addWidget(HallFactorBox, 7, 3, 1, 2);
  // A Hall factor matters only with a mobility model. The connection reacts to changes alone, so
  // the starting state, with no mobility chosen, is set by hand below.
  connect(MobilityBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { HallFactorBox->setEnabled(index != 0); });
  HallFactorBox->setEnabled(false);
}

void ModelOptionsPanel::BuildLatticeRow(QGridLayout& grid) {
  AddRowLabel(grid, tr("格子 μL, β"), 8);
  for (int i = 0; i < 4; ++i) {
    // Dereferenced unchecked, here and in ApplyLatticeFields: each name in kLatticeNames must
    // exist in the parameter table.
    const ModelParameter& p = *FindModelParameter(kLatticeNames[i]);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(p.name) + QStringLiteral("Edit"));
    edit->setToolTip(QStringLiteral("%1%2: %3")
                         .arg(QString::fromLatin1(p.name),
                              *p.unit != '\0' ? QStringLiteral(" [%1]").arg(QString::fromLatin1(p.unit)) : QString(),
                              QString::fromStdString(UserText("carrier", p.help))));
    edit->setEnabled(false);
    grid.addWidget(edit, 8, 1 + i);
    LatticeEdits[i] = edit;
  }
  connect(MobilityBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    // Entry 1 is scattering. Leaving it only disables the fields, so their texts are still there
    // when the user comes back to it.
    for (QLineEdit* edit : LatticeEdits) edit->setEnabled(index == 1);
  });
}

// The list holds the built-ins followed by userMaterials_ in the same order: with 3 built-ins,
// index 4 is userMaterials_[1]. The reference may point into that vector, so it must not be kept
// across a call to AddMaterial, which can reallocate it.
const MaterialDefinition& ModelOptionsPanel::ShownMaterial() const {
  const int index = MaterialBox->currentIndex();
  const auto& builtIns = BuiltInMaterials();
  return index < static_cast<int>(builtIns.size()) ? builtIns[static_cast<std::size_t>(index)]
                                                   : userMaterials_[static_cast<std::size_t>(index) - builtIns.size()];
}

void ModelOptionsPanel::ApplyLatticeFields(ModelChoice& choice, bool strict) const {
  if (choice.mobility != MobilityModel::kScattering) return;
  for (int i = 0; i < 4; ++i) {
    const ModelParameter& p = *FindModelParameter(kLatticeNames[i]);
    double value = kNaN;
    try {
      value = RuledNumber(LatticeEdits[i], p.name, *p.rule, kNaN, separator_);
    } catch (const CommandError&) {
      // When not strict, an unreadable or out-of-range text leaves value at NaN, so that field is
      // passed over and the material's own number stands.
      if (strict) throw;
    }
    if (!std::isnan(value)) SetTransportValue(choice, p.name, value);
  }
}

void ModelOptionsPanel::MaterialChanged() {
  const MaterialDefinition& m = ShownMaterial();
  // Values typed for one material are not another's.
  const double own[4] = {m.electronTransport.latticeMobility300, m.holeTransport.latticeMobility300,
                         m.electronTransport.latticeExponent, m.holeTransport.latticeExponent};
  for (int i = 0; i < 4; ++i) {
    // An empty field means the material's own value, which the placeholder then shows.
    LatticeEdits[i]->clear();
    LatticeEdits[i]->setPlaceholderText(Short(own[i], separator_));
  }
  DonorDegeneracyEdit->setPlaceholderText(Short(m.gD, separator_));
  AcceptorDegeneracyEdit->setPlaceholderText(Short(m.gA, separator_));
  // The doping-dependent model was fitted to silicon only.
  const bool silicon = m.modelSilicon || m.greenSiliconMasses;
  for (QComboBox* box : IonisationBoxes) {
    // Disabling alone would not do: ShownChoice reads a box whether or not it is enabled, so a
    // silicon model left selected would still reach the next Run.
    if (!silicon) box->setCurrentIndex(kIsolated);
    box->setEnabled(silicon);
  }
  if (!silicon) GapNarrowingBox->setCurrentIndex(0);
  // Arora and Klaassen, entries 2 and 3, fall back to scattering rather than to none, so transport
  // stays on. The change of index also enables the lattice fields through the box's signal.
  GapNarrowingBox->setEnabled(silicon);
  // Arora's and Klaassen's mobilities are silicon's.
  if (!silicon && MobilityBox->currentIndex() >= 2) MobilityBox->setCurrentIndex(1);
  // Greys out single entries, which QComboBox can do only through its item model. The 2 and 3
  // follow the order in which BuildTransportRows adds them.
  if (auto* model = qobject_cast<QStandardItemModel*>(MobilityBox->model()))
    for (int silicons : {2, 3}) model->item(silicons)->setEnabled(silicon);
}

ModelChoice ModelOptionsPanel::Choice() const {
  // The lattice fields are applied leniently here and again strictly below; the second pass is
  // what reports a text the first one passed over.
  ModelChoice choice = ShownChoice();
  choice.gD = RuledNumber(DonorDegeneracyEdit, "gD", ValueKind::kDegeneracy, 0, separator_);
  choice.gA = RuledNumber(AcceptorDegeneracyEdit, "gA", ValueKind::kDegeneracy, 0, separator_);
  // 0 stands for "the material's own". Typing that same number counts as leaving the field empty:
  // for a material with gD 2, typing 2 gives 0 and typing 4 gives 4.
  if (choice.gD == choice.material.gD) choice.gD = 0;
  if (choice.gA == choice.material.gA) choice.gA = 0;
  choice.stepK = RuledNumber(StepEdit, tr("刻み").toStdString(), ValueKind::kStepK, 0.1, separator_);
  ApplyLatticeFields(choice, true);
  if (choice.TransportOn()) {
    const std::string problem = MobilityModelProblem(choice);
    if (!problem.empty()) {
      CommandError e(tr("この材料では移動度を計算できません。").toStdString());
      e.AddDetail(detail_labels::kField, tr("移動度").toStdString());
      e.AddDetail(detail_labels::kCause, problem);
      throw e;
    }
  }
  return choice;
}

// The degeneracy factors and the step keep ModelChoice's defaults here, since only Choice reads
// those fields.
ModelChoice ModelOptionsPanel::ShownChoice() const {
  ModelChoice choice;
  choice.material = ShownMaterial();
  choice.statistics = StatisticsBox->currentIndex() == 1 ? Statistics::kFermiDirac : Statistics::kBoltzmann;
  for (int i = 0; i < 4; ++i) {
    const IonisationModel m = ModelAt(i < 2, IonisationBoxes[i]->currentIndex());
    (i < 2 ? choice.donorModel[i] : choice.acceptorModel[i - 2]) = m;
  }
  choice.gapNarrowing = GapNarrowingBox->currentIndex() == 1 ? GapNarrowing::kKlaassen : GapNarrowing::kNone;
  const MobilityModel mobility[4] = {MobilityModel::kNone, MobilityModel::kScattering, MobilityModel::kArora,
                                     MobilityModel::kKlaassen};
  // An index of -1, a box with no selection, is read as no mobility model. The array follows the
  // order of the box's entries.
  choice.mobility = mobility[std::max(0, MobilityBox->currentIndex())];
  const QVariant factors = HallFactorBox->currentData();
  choice.hallFactorByMechanism = !factors.isValid();
  if (factors.isValid()) {
    choice.hallFactorN = factors.toList().value(0).toDouble();
    choice.hallFactorP = factors.toList().value(1).toDouble();
  }
  ApplyLatticeFields(choice, false);
  return choice;
}

// For a built-in material this does not select it in the list, so the caller must have it shown
// already, as Show does.
void ModelOptionsPanel::ShowTransport(const ModelChoice& choice) {
  MobilityBox->setCurrentIndex(choice.mobility == MobilityModel::kKlaassen     ? 3
                               : choice.mobility == MobilityModel::kArora      ? 2
                               : choice.mobility == MobilityModel::kScattering ? 1
                                                                               : 0);
  if (choice.hallFactorByMechanism) {
    HallFactorBox->setCurrentIndex(1);
  } else {
    const QVariantList factors{choice.hallFactorN, choice.hallFactorP};
    // Factors shown before are found again by their data and not added twice. New pairs go to the
    // end, so entries 0 and 1 keep their meaning: 1.2 for both carriers reads "r = 1.2", while 1.1
    // and 1.2 read "rn, rp = 1.1, 1.2".
    int at = HallFactorBox->findData(factors);
    if (at < 0) {
      HallFactorBox->addItem(
          choice.hallFactorN == choice.hallFactorP
              ? QStringLiteral("r = %1").arg(Short(choice.hallFactorN, separator_))
              : QStringLiteral("rn, rp = %1, %2")
                    .arg(Short(choice.hallFactorN, separator_), Short(choice.hallFactorP, separator_)),
          factors);
      at = HallFactorBox->count() - 1;
    }
    HallFactorBox->setCurrentIndex(at);
  }
  const MaterialDefinition* builtIn = FindBuiltInMaterial(choice.material.name);
  if (builtIn == nullptr) {
    // A material of one's own carries its parameters: replace it in the list.
    AddMaterial(choice.material);
    return;
  }
  // A built-in material's values that differ from its own (a fit's) are shown,
  // and the next Runs use them.
  const MaterialDefinition& m = choice.material;
  // Compared exactly, field by field: if the built-in mobility is 1400 and the given one 1350.5,
  // the field gets 1350.5; if both are 1400 it stays empty and the placeholder shows through.
  const double given[4] = {m.electronTransport.latticeMobility300, m.holeTransport.latticeMobility300,
                           m.electronTransport.latticeExponent, m.holeTransport.latticeExponent};
  const double own[4] = {builtIn->electronTransport.latticeMobility300, builtIn->holeTransport.latticeMobility300,
                         builtIn->electronTransport.latticeExponent, builtIn->holeTransport.latticeExponent};
  for (int i = 0; i < 4; ++i)
    LatticeEdits[i]->setText(given[i] == own[i] ? QString() : RoundTrip(given[i], separator_));
}

ModelOptionsPanel::TransportShown ModelOptionsPanel::SaveTransport() const {
  TransportShown shown;
  shown.mobility = MobilityBox->currentIndex();
  shown.hallFactor = HallFactorBox->currentIndex();
  // ShowTransport may append a Hall factor entry; the count tells RestoreTransport how many to
  // keep.
  shown.hallFactorCount = HallFactorBox->count();
  shown.material = MaterialBox->currentIndex();
  for (int i = 0; i < 4; ++i) shown.lattice[i] = LatticeEdits[i]->text();
  shown.userMaterials = userMaterials_;
  return shown;
}

void ModelOptionsPanel::RestoreTransport(const TransportShown& shown) {
  userMaterials_ = shown.userMaterials;
  // Comes before the mobility and the lattice texts, because a change of material clears those
  // texts and can move the mobility box.
  MaterialBox->setCurrentIndex(shown.material);
  MobilityBox->setCurrentIndex(shown.mobility);
  while (HallFactorBox->count() > shown.hallFactorCount) HallFactorBox->removeItem(HallFactorBox->count() - 1);
  HallFactorBox->setCurrentIndex(shown.hallFactor);
  for (int i = 0; i < 4; ++i) LatticeEdits[i]->setText(shown.lattice[i]);
}

void ModelOptionsPanel::AddMaterial(const MaterialDefinition& material) {
  const auto& builtIns = BuiltInMaterials();
  for (std::size_t i = 0; i < userMaterials_.size(); ++i) {
    if (userMaterials_[i].name == material.name) {
      userMaterials_[i] = material;
      MaterialBox->setCurrentIndex(static_cast<int>(builtIns.size() + i));
      // Needed because setCurrentIndex emits nothing when this entry is already selected, and the
      // placeholders would keep the replaced material's numbers.
      MaterialChanged();
      return;
    }
  }
  // Stored before the list changes: selecting the new entry runs MaterialChanged at once, and that
  // looks the material up in this vector.
  userMaterials_.push_back(material);
  MaterialBox->addItem(QString::fromStdString(material.name));
  MaterialBox->setCurrentIndex(MaterialBox->count() - 1);
}

// The material goes first, since for one that is not silicon MaterialChanged resets the ionisation
// and gap narrowing boxes. The transport goes last, so its lattice texts are not cleared again.
void ModelOptionsPanel::Show(const ModelChoice& choice) {
  const int builtIn = MaterialBox->findText(QString::fromStdString(choice.material.name));
  if (FindBuiltInMaterial(choice.material.name) != nullptr && builtIn >= 0) {
    MaterialBox->setCurrentIndex(builtIn);
  } else {
    AddMaterial(choice.material);
  }
  StatisticsBox->setCurrentIndex(choice.statistics == Statistics::kFermiDirac ? 1 : 0);
  // 0 means the material's own factor and is shown as an empty field, which Choice reads back as
  // 0.
  DonorDegeneracyEdit->setText(choice.gD != 0 ? Short(choice.gD, separator_) : QString());
  AcceptorDegeneracyEdit->setText(choice.gA != 0 ? Short(choice.gA, separator_) : QString());
  StepEdit->setText(Short(choice.stepK, separator_));
  for (int i = 0; i < 4; ++i)
    IonisationBoxes[i]->setCurrentIndex(IndexOf(i < 2 ? choice.donorModel[i] : choice.acceptorModel[i - 2]));
  GapNarrowingBox->setCurrentIndex(choice.gapNarrowing == GapNarrowing::kKlaassen ? 1 : 0);
  ShowTransport(choice);
}

}  // namespace carrier
