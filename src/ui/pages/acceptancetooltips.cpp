/*
 * Works out which CAN identifiers the acceptance fields admit and sets that as the tooltip of each
 * of the six fields. The constructor connects the frame-type list and every field to Update.
 * Update copies the fields into a configuration and describes it twice: once in single mode for
 * the whole fields, and once in dual mode for the halves. Describe names each filter's matches as
 * at most four runs, or as a bit pattern when there are more.
 */
#include "acceptancetooltips.h"

#include <QComboBox>
#include <QLineEdit>

#include "acceptancefilter.h"

namespace corvane {
namespace {

// A tooltip lists at most this many runs; more are shown as a bit pattern.
constexpr std::size_t kListedRuns = 4;

QString Id(std::uint32_t id, FrameFormat format) {
  return QString::fromStdString(FormatId(id, format));
}

QString OutOf(FrameFormat format) {
  // Standard identifiers have 11 bits (2048 values) and extended ones 29 bits; this is the total
  // each count is out of.
  return format == FrameFormat::Standard ? QStringLiteral("2048") : QStringLiteral("2^29");
}

}  // namespace

AcceptanceToolTips::AcceptanceToolTips(const AcceptanceFields& fields, QObject* parent)
    : QObject(parent), m_fields(fields) {
  connect(m_fields.frameTypeList, &QComboBox::currentIndexChanged, this,
          &AcceptanceToolTips::Update);
  for (QLineEdit* field : {m_fields.code, m_fields.mask, m_fields.codeLeft, m_fields.maskLeft,
                           m_fields.codeRight, m_fields.maskRight}) {
    connect(field, &QLineEdit::textChanged, this, &AcceptanceToolTips::Update);
  }
  // Runs once here so the tooltips are right before any change is signalled.
  Update();
}

QString AcceptanceToolTips::Describe(const AcceptanceFilter& filter) {
  const FrameFormat format = filter.format;
  const auto pattern = [&](const IdPattern& p) {
    const QString count = QString::number(MatchCount(p));
    // A pattern admitting the whole identifier space is named as such rather than listed.
    if (MatchCount(p) == IdCount(format)) {
      return (format == FrameFormat::Standard ? tr("every standard identifier (%1 of %2)")
                                              : tr("every extended identifier (%1 of %2)"))
          .arg(count, OutOf(format));
    }
    QString which;
    if (const auto runs = MatchRanges(p, kListedRuns)) {
      for (std::size_t i = 0; i < runs->size(); ++i) {
        const IdRange& r = (*runs)[i];
        const QString run = r.first == r.last
                                ? Id(r.first, format)
                                : tr("%1 to %2").arg(Id(r.first, format), Id(r.last, format));
        // Runs join as "A" for one, "A and B" for two, and "A, B and C" for three: a comma between
        // runs, "and" before the last.
        which = i == 0                  ? run
                : i + 1 == runs->size() ? tr("%1 and %2").arg(which, run)
                                        : tr("%1, %2").arg(which, run);
      }
    } else {
      which = tr("matching %1 (x: either bit value)")
                  .arg(QString::fromStdString(FormatIdPattern(p, format)));
    }
    return (format == FrameFormat::Standard ? tr("standard identifiers %1 (%2 of %3)")
                                            : tr("extended identifiers %1 (%2 of %3)"))
        .arg(which, count, OutOf(format));
  };
  // With no filter the tooltip is empty; with one filter that filter is described alone.
  if (filter.filters.size() < 2)
    return filter.filters.empty() ? QString() : pattern(filter.filters[0]);
  // Filter 1 is described from the right-hand boxes and filter 2 from the left-hand ones, then
  // AcceptedCount gives the joint total.
  return tr("Filter 1 (right-hand boxes): %1").arg(pattern(filter.filters[0])) + QLatin1Char('\n') +
         tr("Filter 2 (left-hand boxes): %1").arg(pattern(filter.filters[1])) + QLatin1Char('\n') +
         tr("Together: %1 of %2").arg(QString::number(AcceptedCount(filter)), OutOf(format));
}

void AcceptanceToolTips::Update() {
  ConverterConfig config;
  // No selection (-1) is sent as extended, as the converter will see it.
  config.CanFrameType = m_fields.frameTypeList->currentIndex();
  config.CanAcptCode = m_fields.code->text().toStdString();
  config.CanAcptMask = m_fields.mask->text().toStdString();
  config.CanAcptCodeLeft = m_fields.codeLeft->text().toStdString();
  config.CanAcptMaskLeft = m_fields.maskLeft->text().toStdString();
  config.CanAcptCodeRight = m_fields.codeRight->text().toStdString();
  config.CanAcptMaskRight = m_fields.maskRight->text().toStdString();

  // Mode 1 is single and 0 is dual, matching the filter-mode list, which orders Dual before
  // Single.
  config.CanFiterMode = 1;
  const QString single = Describe(AcceptanceFilterOf(config));
  m_fields.code->setToolTip(single);
  m_fields.mask->setToolTip(single);
  config.CanFiterMode = 0;
  const QString dual = Describe(AcceptanceFilterOf(config));
  for (QLineEdit* half :
       {m_fields.codeLeft, m_fields.maskLeft, m_fields.codeRight, m_fields.maskRight}) {
    half->setToolTip(dual);
  }
}

}  // namespace corvane
