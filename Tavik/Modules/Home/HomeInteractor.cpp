/*
 * Hands the offered filters to the completion before returning; a null completion is ignored.
 */
#include "Tavik/Modules/Home/HomeInteractor.h"

namespace tavik {

void HomeInteractor::loadShaders(const std::function<void(std::vector<MetalShader>)>& completion)
{
    if (completion)
        completion(offeredMetalShaders());
}

}
