#include "streetssubsystem.h"

namespace moravel {

StreetsSubsystem::StreetsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_map(map)
{
}

StreetsSubsystem::~StreetsSubsystem() = default;

void StreetsSubsystem::attach(Shell &)
{
}

void StreetsSubsystem::afterLoad(const LoadResult &)
{
}

void StreetsSubsystem::beforeWrite()
{
}

} // namespace moravel
