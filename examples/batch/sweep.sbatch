#!/bin/bash
# The sweep as a Slurm job array: task I runs sweep.lua with depth 2I - 1, so the
# hundred tasks cover the odd depths 1 to 199. Submit it from the folder that holds
# sweep.lua and a folder results/:
#
#   mkdir -p results && sbatch --array=1-100 sweep.sbatch
#
# Task I writes results/depth-D.csv, its line to results/task-I.out and its errors,
# if any, to results/task-I.err. orvelle-run must be on the PATH of the nodes.
#SBATCH --job-name=orvelle-sweep
#SBATCH --array=1-100
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:10:00
#SBATCH --output=results/task-%a.out
#SBATCH --error=results/task-%a.err
depth=$((2 * SLURM_ARRAY_TASK_ID - 1))
exec orvelle-run sweep.lua "$depth" results
