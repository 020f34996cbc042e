# The GPU renderers' shaders, made when the core is built: the OpenGL sources as string constants,
# the Vulkan compute program as SPIR-V words (glslang-tools). The headers land in
# generated/gpu/, which this adds to the target's include path.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

function(lorvek_add_shaders target)
  set(shader_dir ${CMAKE_SOURCE_DIR}/src/gpu/shaders)
  set(out_dir ${CMAKE_BINARY_DIR}/generated/gpu)
  set(shared ${shader_dir}/pixel_program.glsl)
  set(headers)
  foreach(name gl_compose.vert gl_compose.frag)
    string(MAKE_C_IDENTIFIER ${name} id)
    add_custom_command(OUTPUT ${out_dir}/${id}.h
      COMMAND ${CMAKE_COMMAND} -DIN=${shader_dir}/${name} -DOUT=${out_dir}/${id}.h -DVAR=${id}_source
              -P ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
      DEPENDS ${shader_dir}/${name} ${shared} ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
      COMMENT "Embedding ${name}" VERBATIM)
    list(APPEND headers ${out_dir}/${id}.h)
  endforeach()
  add_custom_command(OUTPUT ${out_dir}/vk_compose_spv.h
    COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.0 -g0 --vn vk_compose_spirv
            -o ${out_dir}/vk_compose_spv.h ${shader_dir}/vk_compose.comp > /dev/null
    DEPENDS ${shader_dir}/vk_compose.comp ${shared}
    COMMENT "Compiling vk_compose.comp to SPIR-V")
  list(APPEND headers ${out_dir}/vk_compose_spv.h)
  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
