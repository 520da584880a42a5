// Every expression of the MQL5 table that generates must give a program that compiles: the
// shipped Indicator Compare block reads it on every tick and probes it at initialisation.

#include <gtest/gtest.h>

#include <string>

#include "engine/block_schema.h"
#include "engine/mt5_expression_cases.h"
#include "engine/output_source.h"
#include "mqlcheck/run_check.h"
#include "test_support.h"

namespace {

class Mt5ExpressionsCheck : public vexan_test::TempDirTest {};

TEST_F(Mt5ExpressionsCheck, GeneratedProgramsCompile) {
    const std::string mode = std::string(VEXAN_SOURCE_DIR) + "/data/current_v7/ea5";
    ktfx::BlockSchema library;
    library.LoadFolder(mode + "/defs");
    // Read once and handed to each generation as text, as the template is the same for all
    // expressions.
    const std::string templateText = ktfx::ReadProgramTemplate(mode + "/init_mq5.txt", true, false);
    const ktfx::Block* start = library.FindByName("On Every Tick");
    const ktfx::Block* compare = library.FindByName("Indicator Compare");
    ASSERT_TRUE(start && compare);

    int number = 0;
    for (const auto& c : vexan_test::Mt5ExpressionCases()) {
        // An empty read marks an expression whose generation must fail, so there is no program to
        // compile.
        if (c.read.empty()) continue;
        SCOPED_TRACE(c.expression);
        // Fresh copies for each expression keep the library blocks unchanged and stop one
        // expression from leaking into the next.
        ktfx::BlockList blocks = {*start, *compare};
        blocks[0].shapeId = 1;
        blocks[0].callName = blocks[0].id + "1()";
        blocks[1].shapeId = 2;
        blocks[1].callName = blocks[1].id + "2()";
        // Has to match the second block's call name exactly, with ";" added.
        blocks[0].successors = {blocks[1].callName + ";"};
        blocks[1].SetParamValue("First value", c.expression);

        ktfx::OutputSource output;
        ktfx::BlockSchema::GenerateProgram(blocks, output, true, false, templateText);
        const std::string program = ktfx::BlockSchema::Indent(3, output);
        // Proves that the converted expression reached the program; without it, a program lacking
        // the expression could compile and pass.
        ASSERT_NE(std::string::npos, program.find(c.read));

        const std::string file = WriteBytes("expression" + std::to_string(++number) + ".mq5", program);
        const vexan_test::CheckRun run = vexan_test::RunMqlCheck(MQLCHECK_PATH, file);
        EXPECT_EQ(0, run.exitCode) << run.output;
    }
    // Fails if every case was skipped and nothing was compiled.
    EXPECT_GT(number, 0);
}

}  // namespace
