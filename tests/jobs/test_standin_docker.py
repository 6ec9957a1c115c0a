"""The stand-in docker of the tests: it accepts only the container command of
the jobs, fails like the engine on any other line, records what it ran and runs
the job line in the mounted folder with the stand-in image environment."""

import json
import os
import shlex
import subprocess
import tempfile
import time
import unittest

SOURCE = os.environ.get("PELLUNOR_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
DOCKER = os.path.join(SOURCE, "tests", "standin", "bin", "docker")
IMAGE_BIN = os.path.join(SOURCE, "tests", "standin", "image", "bin")
MOUNT_POINT = "/home/korvexuser/mount"
ENVIRONMENT = ". /home/korvexuser/korvex/loadKorvex.sh && "


def container_words(mount_value, job_line):
    return ["run", "-i", "--rm", "-u", "korvexuser", "--mount", mount_value,
            "-w", MOUNT_POINT, "korvex/opt-packages:v2.2.7", "bash", "-c",
            ENVIRONMENT + job_line]


def mount(source):
    return "type=bind,src=" + source + ",target=" + MOUNT_POINT


class StandinDockerTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        self.case = os.path.join(self.root.name, "case")
        os.mkdir(self.case)
        self.record = os.path.join(self.root.name, "record.jsonl")
        self.env = dict(os.environ)
        self.env["PATH"] = os.path.dirname(DOCKER) + ":/usr/bin:/bin"
        self.env["PELLUNOR_DOCKER_RECORD"] = self.record
        self.env["PELLUNOR_DOCKER_STATE"] = os.path.join(self.root.name, "engine")
        for name in ("PELLUNOR_DOCKER_VERSION_LINE", "WM_PROJECT", "WM_PROJECT_DIR"):
            self.env.pop(name, None)

    def tearDown(self):
        self.root.cleanup()

    def docker(self, *words, **env):
        environment = dict(self.env)
        environment.update(env)
        return subprocess.run([DOCKER] + list(words), env=environment, cwd=self.root.name,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, timeout=60)

    def recorded(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return [json.loads(line) for line in f]

    def test_version_line_chosen_by_the_test(self):
        cases = [
            ({}, b"Docker version 20.10.7, build f0df350\n"),
            ({"PELLUNOR_DOCKER_VERSION_LINE": "Docker version 18.09.7, build 2d0083d"},
             b"Docker version 18.09.7, build 2d0083d\n"),
            ({"PELLUNOR_DOCKER_VERSION_LINE": ""}, b""),
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                done = self.docker("-v", **env)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stdout, expected)

    def test_runs_the_job_line_in_the_mounted_folder_with_the_image_environment(self):
        job = ("pwd -P > where.txt; echo \"$WM_PROJECT $WM_PROJECT_DIR\" >> where.txt; "
               "command -v python >> where.txt; python -c 'print(6 * 7)' >> where.txt")
        words = container_words(mount(self.case), job)
        done = self.docker(*words)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.case, "where.txt")) as f:
            self.assertEqual(f.read().splitlines(), [
                os.path.realpath(self.case), "OpenFOAM /usr/share/openfoam",
                os.path.join(IMAGE_BIN, "python"), "42"])
        self.assertEqual(self.recorded(), [["docker"] + words])

    def test_job_status_and_output_pass_through(self):
        done = self.docker(*container_words(mount(self.case), "echo out; echo err >&2; exit 3"))
        self.assertEqual((done.returncode, done.stdout, done.stderr), (3, b"out\n", b"err\n"))

    def test_quoted_mount_fields_are_read_like_the_engine(self):
        folder = os.path.join(self.root.name, 'a,b "c"\nd')
        os.mkdir(folder)
        value = 'type=bind,"src=' + folder.replace('"', '""') + '",target=' + MOUNT_POINT
        done = self.docker(*container_words(value, "pwd -P > where.txt"))
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(folder, "where.txt")) as f:
            self.assertEqual(f.read(), os.path.realpath(folder) + "\n")

    def test_bad_lines_fail_like_the_engine(self):
        canary = os.path.join(self.root.name, "canary")
        job = "touch " + shlex.quote(canary)
        good = container_words(mount(self.case), job)
        missing = os.path.join(self.root.name, "missing")
        comma = os.path.join(self.root.name, "a,b")
        os.mkdir(comma)
        quote = os.path.join(self.root.name, 'a"b')
        os.mkdir(quote)
        bad = {
            "no words": [],
            "unknown command": ["build", "."],
            "word missing": [w for w in good if w != "--rm"],
            "word added": good[:2] + ["--privileged"] + good[2:],
            "other image": [w.replace("v2.2.7", "latest") for w in good],
            "other user": [w.replace("korvexuser", "root") if w == "korvexuser" else w
                           for w in good],
            "other working directory": good[:8] + ["/tmp"] + good[9:],
            "sh instead of bash": good[:10] + ["sh"] + good[11:],
            "script without the environment": good[:12] + [job],
            "mount missing its target": good[:6] + ["type=bind,src=" + self.case] + good[7:],
            "mount of a volume": good[:6] + [mount(self.case).replace("bind", "volume")] + good[7:],
            "other mount target": good[:6] + [mount(self.case) + "x"] + good[7:],
            "relative source": good[:6] + [mount("case")] + good[7:],
            "missing source": good[:6] + [mount(missing)] + good[7:],
            "unquoted comma in the source": good[:6] + [mount(comma)] + good[7:],
            "bare double quote in the source": good[:6] + [mount(quote)] + good[7:],
            "unquoted line break in the source":
                good[:6] + ["type=bind,src=" + self.case + "\n,target=" + MOUNT_POINT] + good[7:],
            "unclosed quote": good[:6] + ['type=bind,"src=' + self.case + ',target=x'] + good[7:],
        }
        for name, words in bad.items():
            with self.subTest(name):
                done = self.docker(*words)
                self.assertNotEqual(done.returncode, 0)
                self.assertTrue(done.stderr.startswith(b"docker: "), done.stderr)
                self.assertFalse(os.path.exists(canary))
                self.assertEqual(self.recorded(), [])
        self.assertEqual(self.docker(*good).returncode, 0)
        self.assertTrue(os.path.exists(canary))


    def test_a_named_container_outlives_its_client_until_it_is_killed(self):
        # As a batch job's container: ending the client (as a scheduler ends
        # the job's processes) leaves it running; "kill NAME" ends it.
        self.env["PELLUNOR_DOCKER_STATE"] = os.path.join(self.root.name, "state")
        containers = os.path.join(self.root.name, "containers")
        self.env["PELLUNOR_DOCKER_CONTAINERS"] = containers
        words = container_words(mount(self.case), "echo started > started.txt; sleep 60")
        words[3:3] = ["--name", "job-7-run"]
        client = subprocess.Popen([DOCKER] + words, env=self.env, cwd=self.root.name,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        started = os.path.join(self.case, "started.txt")
        deadline = time.time() + 60
        while not os.path.exists(started) and time.time() < deadline:
            time.sleep(0.05)
        self.assertTrue(os.path.exists(started))
        client.terminate()
        client.wait(timeout=60)
        with open(containers) as f:
            pid = int(f.read().split()[0])
        self.assertTrue(os.path.exists("/proc/%d" % pid))
        again = self.docker(*words)
        self.assertEqual(again.returncode, 125)
        self.assertIn(b"already in use", again.stderr)

        ended = self.docker("kill", "job-7-run")
        self.assertEqual((ended.returncode, ended.stdout), (0, b"job-7-run\n"), ended.stderr)
        deadline = time.time() + 60
        while os.path.exists("/proc/%d" % pid) and time.time() < deadline:
            time.sleep(0.05)
        self.assertFalse(os.path.exists("/proc/%d" % pid))
        gone = self.docker("stop", "-t", "1", "job-7-run")
        self.assertEqual(gone.returncode, 1)
        self.assertIn(b"No such container: job-7-run", gone.stderr)
        self.assertEqual(self.recorded()[-1], ["docker", "kill", "job-7-run"])

    def test_a_named_container_reports_its_status(self):
        self.env["PELLUNOR_DOCKER_STATE"] = os.path.join(self.root.name, "state")
        words = container_words(mount(self.case), "echo out; exit 4")
        words[3:3] = ["--name", "job-8-run"]
        done = self.docker(*words)
        self.assertEqual((done.returncode, done.stdout), (4, b"out\n"), done.stderr)
        self.assertEqual(self.recorded(), [["docker"] + words])

    def test_named_containers_stop_and_free_their_name(self):
        """A named container is refused a second time while it runs, ends on
        "docker stop" (the job's output stops there), and frees its name."""
        words = container_words(mount(self.case), "echo started >> log; sleep 60; echo done >> log")
        named = words[:3] + ["--name", "pellunor-run-case-0123abcd"] + words[3:]
        first = subprocess.Popen([DOCKER] + named, env=self.env, cwd=self.root.name,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 stdin=subprocess.DEVNULL)
        try:
            log = os.path.join(self.case, "log")
            for _ in range(600):
                if os.path.exists(log):
                    break
                time.sleep(0.05)
            second = self.docker(*named)
            self.assertEqual(second.returncode, 125)
            self.assertIn(b'Conflict. The container name "/pellunor-run-case-0123abcd" is already '
                          b"in use", second.stderr)
            unknown = self.docker("stop", "pellunor-run-other")
            self.assertEqual(unknown.returncode, 1)
            self.assertIn(b"No such container: pellunor-run-other", unknown.stderr)
            self.assertTrue(first.poll() is None)

            stopped = self.docker("stop", "-t", "1", "pellunor-run-case-0123abcd")
            self.assertEqual(stopped.returncode, 0, stopped.stderr)
            self.assertEqual(stopped.stdout, b"pellunor-run-case-0123abcd\n")
            # The client ends with its container; the container's first
            # process ignored the engine's SIGTERM, so SIGKILL ended it.
            self.assertEqual(first.wait(timeout=30), 128 + 9)
            with open(log) as f:
                self.assertEqual(f.read(), "started\n")
        finally:
            if first.poll() is None:
                first.kill()
                first.wait()
        again = self.docker(*(named[:-1] + [ENVIRONMENT + "echo again"]))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, b"again\n")
        self.assertEqual(self.docker("kill", "pellunor-run-case-0123abcd").returncode, 1)
        # Recorded: the first, the refused second and the one after the stop.
        self.assertEqual([r[4:6] for r in self.recorded() if r[1] == "run"],
                         [["--name", "pellunor-run-case-0123abcd"]] * 3)



if __name__ == "__main__":
    unittest.main()
