// SPDX-License-Identifier: GPL-3.0-or-later
#include "samplecityplan.h"

#include "samplecityaffairs.h"
#include "samplecitylayout.h"
#include "samplecityplaces.h"

namespace moravel {

// Rebuilds the model from empty: the layout comes first, and its problem text ends the build
// before places and affairs are added to it.
QString SampleCityPlan::build(CityModel &model)
{
    model = CityModel();
    model.title = QString::fromLatin1(Title);
    if (const QString problem = SampleCityLayout::build(model); !problem.isEmpty())
        return problem;
    SampleCityPlaces::populate(model);
    SampleCityAffairs::add(model);
    return {};
}

} // namespace moravel
