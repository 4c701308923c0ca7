#pragma once

// The whole kit, for code that uses most of it.
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernel.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLRenderCommandEncoder.h"
#include "Metal/MTLRenderPass.h"
#include "Metal/MTLRenderPipeline.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"
#include "Metal/MTLTypes.h"
