// The one-time import of the game's models, written over any model type with
// load() and releaseImporter() so the chain can be exercised with stand-ins.
#pragma once

#include <iostream>

// Loads the models in order while the import is pending, stopping at the first
// failure; the model state becomes 2 when all loaded, else 0. Every importer is
// released whatever happened.
template <class M, int N>
void runImportChain(int& modelState, M* const (&models)[N])
{
    std::cout << "importFunction" << std::endl;
    if (modelState == 1)
    {
        bool allLoaded = true;
        for (M* model : models)
            if (!model->load())
            {
                allLoaded = false;
                break;
            }
        modelState = allLoaded ? 2 : 0;
    }
    for (M* model : models)
        model->releaseImporter();
    std::cout << "importFunction END" << std::endl;
}
